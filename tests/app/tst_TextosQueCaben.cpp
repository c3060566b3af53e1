#include "ajustes/IdiomaApp.h"
#include "desglose/VistaAnadirElemento.h"
#include "editor/Busqueda.h"
#include "editor/ControlEditor.h"
#include "editor/CuadroBusqueda.h"
#include "escenas/PanelIndiceEscenas.h"
#include "escritura/LecturaVozAlta.h"
#include "escritura/PanelLectura.h"
#include "servicio/Llavero.h"
#include "tiras/TablaDayOutOfDays.h"

#include "RegistroPruebas.h"
#include "SintetizadorPrueba.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

QString nombreDe(const QWidget &w)
{
    return QString::fromLatin1(w.metaObject()->className()) + u'#' + w.objectName();
}

// The shown labels, buttons and pickers of `ventana` whose text does not fit in them: a label
// wider than its contents on one line, or taller than them once wrapped; a button narrower than
// its text needs; a picker whose field is narrower than the chosen entry.
QStringList cortados(const QWidget &ventana)
{
    QStringList lista;
    for (const QLabel *etiqueta : ventana.findChildren<QLabel *>()) {
        const QString texto = etiqueta->text();
        if (!etiqueta->isVisible() || texto.isEmpty())
            continue;
        if (etiqueta->textFormat() == Qt::RichText
            || (etiqueta->textFormat() == Qt::AutoText && Qt::mightBeRichText(texto)))
            continue;
        const QRect caja = etiqueta->contentsRect().adjusted(
            etiqueta->margin(), etiqueta->margin(), -etiqueta->margin(), -etiqueta->margin());
        const QFontMetrics medidas(etiqueta->font());
        // A wrapping label measures itself as it lays its text out.
        const QRect necesita = etiqueta->wordWrap()
            ? QRect(0, 0, caja.width(),
                    etiqueta->heightForWidth(etiqueta->width()) - etiqueta->height()
                        + caja.height())
            : medidas.boundingRect(QRect(0, 0, 100000, 100000), 0, texto);
        if (necesita.width() > caja.width() + 1 || necesita.height() > caja.height() + 1)
            lista.append(u"%1 «%2» %3×%4 en %5×%6"_s.arg(nombreDe(*etiqueta), texto)
                             .arg(necesita.width())
                             .arg(necesita.height())
                             .arg(caja.width())
                             .arg(caja.height()));
    }
    for (const QAbstractButton *boton : ventana.findChildren<QAbstractButton *>()) {
        if (!boton->isVisible() || boton->text().isEmpty())
            continue;
        if (const auto *herramienta = qobject_cast<const QToolButton *>(boton);
            herramienta && herramienta->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        if (boton->sizeHint().width() > boton->width())
            lista.append(u"%1 «%2» %3 en %4"_s.arg(nombreDe(*boton), boton->text())
                             .arg(boton->sizeHint().width())
                             .arg(boton->width()));
    }
    for (const QComboBox *selector : ventana.findChildren<QComboBox *>()) {
        if (!selector->isVisible() || selector->currentText().isEmpty())
            continue;
        QStyleOptionComboBox opcion;
        opcion.initFrom(selector);
        opcion.editable = selector->isEditable();
        const QRect campo = selector->style()->subControlRect(
            QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, selector);
        const int necesita = selector->fontMetrics().horizontalAdvance(selector->currentText());
        if (necesita > campo.width())
            lista.append(u"%1 «%2» %3 en %4"_s.arg(nombreDe(*selector), selector->currentText())
                             .arg(necesita)
                             .arg(campo.width()));
    }
    return lista;
}

// The application's texts in `idioma`, as a launch with that language chosen.
void ponerIdioma(const QString &idioma)
{
    qDeleteAll(qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly));
    QSettings().setValue(u"AppleLanguages"_s, QStringList {idioma});
    IdiomaApp::instalarTraducciones();
}

} // namespace

// Every text of the panels and sheets below shows whole at their own size, in both interface
// languages.
class tst_TextosQueCaben : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_TextosQueCaben"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
    }
    void cleanup() { qDeleteAll(qApp->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly)); }

    void idiomas_data()
    {
        QTest::addColumn<QString>("idioma");
        QTest::newRow("español") << u"es"_s;
        QTest::newRow("inglés") << u"en"_s;
    }

    void elIndiceDeEscenas_data() { idiomas_data(); }
    void elIndiceDeEscenas()
    {
        QFETCH(QString, idioma);
        ponerIdioma(idioma);
        ControlEditor control;
        QList<FilaEscena> filas;
        for (int i = 1; i <= 230; ++i)
            filas.append({QString::number(i), QString::number(i), u"INT./EXT."_s,
                          u"COMISARÍA DE POLICÍA"_s, u"ATARDECER"_s, 1, 1, false, false,
                          u"INT-DIA"_s});
        control.filasEscenas = filas;
        PanelIndiceEscenas panel(control, {});
        panel.resize(panel.width(), 800);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY2(cortados(panel).isEmpty(), qPrintable(cortados(panel).join(u'\n')));
    }

    // The count beside the query leaves the field room for what is typed.
    void elCuadroDeBusqueda_data() { idiomas_data(); }
    void elCuadroDeBusqueda()
    {
        QFETCH(QString, idioma);
        ponerIdioma(idioma);
        Busqueda busqueda;
        CuadroBusqueda cuadro(busqueda);
        busqueda.abrir();
        cuadro.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cuadro));
        QTest::keyClicks(cuadro.campo(), u"comisario"_s);
        QCOMPARE(cuadro.contador(), idioma == u"es"_s ? u"Sin resultados"_s : u"No results"_s);
        QTRY_VERIFY2(cortados(cuadro).isEmpty(), qPrintable(cortados(cuadro).join(u"\n"_s)));
        QLineEdit *campo = cuadro.campo();
        const int necesita = campo->fontMetrics().horizontalAdvance(campo->text());
        QVERIFY2(necesita < campo->width() - 6,
                 qPrintable(u"%1 en %2"_s.arg(necesita).arg(campo->width())));
    }

    // The totals' headings are painted: each of their words fits its column.
    void losTotalesDelDayOutOfDays_data() { idiomas_data(); }
    void losTotalesDelDayOutOfDays()
    {
        QFETCH(QString, idioma);
        ponerIdioma(idioma);
        TablaDayOutOfDays tabla;
        tabla.mostrar({}, {});
        QFont letra = tabla.font();
        letra.setPointSizeF(9);
        letra.setWeight(QFont::DemiBold);
        const QFontMetrics medidas(letra);
        const int columna = tabla.bloqueTotales()->width() / 7;
        QCOMPARE(columna, tabla.anchoColumnaTotal());
        for (const char *titulo :
             {"Días de trabajo", "Hold", "Viaje", "Festivos", "Inicio", "Final", "Total"}) {
            const QString visto = QCoreApplication::translate("TablaDayOutOfDays", titulo);
            for (const QString &palabra : visto.split(u' '))
                QVERIFY2(medidas.horizontalAdvance(palabra) <= columna - 4, qPrintable(palabra));
        }
    }

    void anadirElemento_data() { idiomas_data(); }
    void anadirElemento()
    {
        QFETCH(QString, idioma);
        ponerIdioma(idioma);
        ControlEditor control;
        VistaAnadirElemento hoja(PeticionElemento {QUuid::createUuid(), u"comisario"_s, {}},
                                 control);
        hoja.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hoja));
        QVERIFY2(cortados(hoja).isEmpty(), qPrintable(cortados(hoja).join(u'\n')));
        // A category's whole name is inside its button.
        for (const QAbstractButton *boton : hoja.findChildren<QAbstractButton *>()) {
            if (boton->property("categoria").isNull())
                continue;
            QVERIFY2(boton->width() >= boton->sizeHint().width(), qPrintable(boton->text()));
        }
    }

    // A failure of the speech engine shows its reason across the panel, which grows to hold it
    // above the voices.
    void elErrorDeLaLectura_data() { idiomas_data(); }
    void elErrorDeLaLectura()
    {
        QFETCH(QString, idioma);
        ponerIdioma(idioma);
        LecturaVozAlta lectura;
        auto *voz = new SintetizadorPrueba;
        lectura.usarSintetizador(voz);
        PanelLectura panel(lectura);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        voz->fallar(u"the speech service is not running on this computer (speech-dispatcher)"_s);
        auto *estado = panel.findChild<QLabel *>(u"estado"_s);
        QTRY_VERIFY(estado->isVisible());
        QVERIFY(estado->text().contains(u"speech-dispatcher"_s));
        QTRY_VERIFY2(cortados(panel).isEmpty(), qPrintable(cortados(panel).join(u'\n')));
        QVERIFY(estado->width() > panel.width() / 2);
        auto *cuerpo = panel.findChild<QWidget *>(u"cuerpo"_s);
        QVERIFY(cuerpo->geometry().bottom() <= panel.contentsRect().bottom());
        QVERIFY(cuerpo->geometry().top() > estado->geometry().bottom());
    }
};

REGISTRAR_PRUEBA(tst_TextosQueCaben)
#include "tst_TextosQueCaben.moc"
