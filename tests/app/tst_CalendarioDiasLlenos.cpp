// The calendar window over the generated 230-scene production once the automatic proposal has
// filled its days: every strip of a busy day stands whole in its cell, one line high, and the
// day's line is read whole, at the window's own size and at the size it takes over a
// 1280 × 800 editor window.

#include "calendario/VistaCalendario.h"

#include "EntornoSesion.h"
#include "FilasEscenas.h"
#include "Tareas.h"

#include "agenda/GeneradorAgenda.h"
#include "agenda/PropuestaMostrada.h"
#include "calendario/CeldaDia.h"
#include "calendario/FichaItem.h"
#include "calendario/MesCalendario.h"
#include "editor/ControlEditor.h"
#include "produccion/ProduccionGuion.h"

#include "RegistroPruebas.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;
using E = EntornoSesion;

namespace {

// Whether `hijo` lies whole inside `dentro`, both seen from `dentro`.
bool entero(const QWidget *hijo, const QWidget *dentro)
{
    const QRect lugar(hijo->mapTo(dentro, QPoint(0, 0)), hijo->size());
    return dentro->rect().contains(lugar);
}

} // namespace

class tst_CalendarioDiasLlenos : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

    std::unique_ptr<SesionGuion> abrirProduccion()
    {
        const QString ruta = m_entorno.locales.filePath(u"produccion230.guion"_s);
        QFile::remove(ruta);
        if (!QFile::copy(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/produccion/produccion230.guion"),
                         ruta))
            return nullptr;
        QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
        return E::abrir(u"archivo:"_s + ruta);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_CalendarioDiasLlenos").isEmpty(), "entorno");
    }
    void init() { m_entorno.reiniciar(); }

    void diasLlenosLegibles_data()
    {
        QTest::addColumn<QSize>("tamano");
        QTest::newRow("tamaño propio") << QSize();
        QTest::newRow("sobre 1280 × 800") << QSize(1180, 720);
    }

    // After the proposal, the busiest days hold six strips or more; on each of them every card
    // is shown whole inside its cell and at least one line of text high, with its number read
    // whole, and the day's line shows all its text.
    void diasLlenosLegibles()
    {
        QFETCH(QSize, tamano);
        auto sesion = abrirProduccion();
        QVERIFY(sesion);
        ControlEditor control;
        control.sesion = sesion.get();
        control.filasEscenas
            = filasEscenas(sesion->renglones(), [](qsizetype) { return qint64(8); });
        VistaCalendario vista(*sesion, control);
        if (tamano.isValid())
            vista.setFixedSize(tamano);
        vista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vista));
        vista.abrirAgenda();
        QTRY_VERIFY(vista.opcionesAgenda());
        vista.opcionesAgenda()->reject();
        QTRY_VERIFY(!vista.opcionesAgenda());
        GeneradorAgenda *generador = vista.generador();
        QVERIFY(generador);
        generador->setEstimarConIa(false);
        const std::optional<PropuestaAgenda> propuesta
            = Tareas::esperar(generador->generar(1, false));
        QVERIFY(propuesta);
        vista.propuesta().setValor(*propuesta);

        // The window rebuilds its grid on the next turn: once the busy days hold their cards,
        // the layouts still asked for are done and nothing rebuilds any more.
        const CalendarioRodaje cal = vista.cal();
        const auto lleno = [&cal](const CeldaDia *celda) {
            return cal.items(celda->fecha()).size() >= 6;
        };
        QPointer<MesCalendario> mes;
        QTRY_VERIFY([&] {
            mes = vista.findChild<MesCalendario *>(u"mes"_s);
            if (!mes || !mes->isVisible())
                return false;
            const QList<CeldaDia *> celdas = mes->celdas();
            return std::any_of(celdas.begin(), celdas.end(), lleno)
                && std::all_of(celdas.begin(), celdas.end(), [&cal](const CeldaDia *celda) {
                       return celda->fichas().size() == cal.items(celda->fecha()).size();
                   });
        }());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(mes);
        int llenos = 0;
        for (CeldaDia *celda : mes->celdas()) {
            if (!lleno(celda))
                continue;
            ++llenos;
            const QString dia = celda->fecha();
            for (FichaItem *ficha : celda->fichas()) {
                const QString nombre = dia + u' ' + ficha->datos().numero;
                QVERIFY2(ficha->isVisibleTo(celda), qPrintable(nombre));
                QVERIFY2(entero(ficha, celda), qPrintable(nombre));
                auto *texto = ficha->findChild<QWidget *>(u"texto"_s);
                QVERIFY2(texto, qPrintable(nombre));
                QVERIFY2(texto->height() >= texto->fontMetrics().height(), qPrintable(nombre));
                QFont negrita = texto->font();
                negrita.setBold(true);
                const int numero
                    = QFontMetrics(negrita).horizontalAdvance(ficha->datos().numero + u':');
                QVERIFY2(texto->width() >= numero, qPrintable(nombre));
            }
            auto *linea = celda->findChild<QLabel *>(u"linea"_s);
            QVERIFY2(linea, qPrintable(dia));
            QVERIFY2(entero(linea, celda), qPrintable(dia));
            const QRect caja = linea->contentsRect();
            const QRect ocupa = linea->fontMetrics().boundingRect(
                caja, Qt::TextWordWrap | int(linea->alignment()), linea->text());
            QVERIFY2(ocupa.width() <= caja.width() && ocupa.height() <= caja.height(),
                     qPrintable(dia + u' ' + linea->text()));
        }
        QVERIFY2(llenos > 0, "la propuesta no llenó ningún día del primer mes");
    }
};

REGISTRAR_PRUEBA(tst_CalendarioDiasLlenos)
#include "tst_CalendarioDiasLlenos.moc"
