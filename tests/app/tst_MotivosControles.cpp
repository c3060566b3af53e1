#include "ventana/MotivosControles.h"

#include "HojaGrupo.h"

#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "escenas/PanelIndiceEscenas.h"
#include "menus/EjecutarMenu.h"
#include "ventana/AccionesEditor.h"
#include "ventana/AnfitrionHojas.h"

#include "RegistroPruebas.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The controls a person works with. The line edit inside a spin box or a combo box is part of
// that control, and a view's scroll bars are not controls of the script.
bool esControl(const QWidget &widget)
{
    if (qobject_cast<const QScrollBar *>(&widget))
        return false;
    const QWidget *padre = widget.parentWidget();
    if (qobject_cast<const QLineEdit *>(&widget)
        && (qobject_cast<const QAbstractSpinBox *>(padre)
            || qobject_cast<const QComboBox *>(padre)))
        return false;
    return qobject_cast<const QAbstractButton *>(&widget)
        || qobject_cast<const QLineEdit *>(&widget) || qobject_cast<const QComboBox *>(&widget)
        || qobject_cast<const QAbstractSpinBox *>(&widget)
        || qobject_cast<const QTextEdit *>(&widget)
        || qobject_cast<const QPlainTextEdit *>(&widget);
}

// A text field that shows its text but refuses typing.
bool noEscribe(const QWidget &widget)
{
    if (const auto *linea = qobject_cast<const QLineEdit *>(&widget))
        return linea->isReadOnly();
    if (const auto *texto = qobject_cast<const QTextEdit *>(&widget))
        return texto->isReadOnly();
    if (const auto *texto = qobject_cast<const QPlainTextEdit *>(&widget))
        return texto->isReadOnly();
    return false;
}

bool rehusa(const QWidget &widget)
{
    return !widget.isEnabled() || noEscribe(widget);
}

QString describir(const QWidget &widget)
{
    QString texto
        = QString::fromLatin1(widget.metaObject()->className()) + u' ' + widget.objectName();
    if (const auto *boton = qobject_cast<const QAbstractButton *>(&widget))
        texto += u" «"_s + boton->text() + u'»';
    return texto;
}

// What a person reads on hovering a control: its tooltip or, when it has none, the one of the
// nearest widget it sits in, up to its window (Qt hands an unanswered tooltip request to the
// parent). A reason is the refusal's own: it sits on the refusing control or on a disabled
// container around it, and the status line shows the same words.
bool explicado(const QWidget &control)
{
    for (const QWidget *w = &control; w; w = w->parentWidget()) {
        if (!w->toolTip().isEmpty())
            return rehusa(*w) && w->statusTip() == w->toolTip();
        if (w->isWindow())
            break;
    }
    return false;
}

struct Recorrido
{
    int rehusados = 0;
    QStringList sinMotivo;
};

void recorrer(const QWidget &ventana, Recorrido &recorrido)
{
    for (const QWidget *widget : ventana.findChildren<QWidget *>()) {
        if (!esControl(*widget) || !widget->isVisibleTo(&ventana) || !rehusa(*widget))
            continue;
        ++recorrido.rehusados;
        if (!explicado(*widget))
            recorrido.sinMotivo.append(describir(*widget));
    }
}

// A prop of the fifth scene, in the owner's first breakdown edit.
bool desglosar(QList<Renglon> &renglones, QList<QJsonObject> &catalogo)
{
    catalogo.append(QJsonObject {{"id", "p1"}, {"categoria", "Props"}, {"nombre", "Reloj"}});
    for (Renglon &renglon : renglones) {
        if (renglon.id != HojaGrupo::id(5))
            continue;
        renglon.resto.insert(
            "elementosDesglose",
            QJsonArray {QJsonObject {
                {"id", "el1"}, {"categoria", "Props"}, {"catalogoId", "p1"}, {"texto", "Reloj"}}});
        return true;
    }
    return false;
}

} // namespace

// Whoever may only read a script meets many controls disabled, or fields that refuse typing:
// each one says why on hover, in its tooltip and in the status line.
class tst_MotivosControles : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    std::unique_ptr<HojaGrupo> m_guion;

    ControlEditor &control() { return m_guion->control(); }

    // Opens what the row names over the reader's editor window and answers the window to walk:
    // the sheet, or the editor window itself.
    QWidget *abrir(const QString &que)
    {
        ControlEditor &c = control();
        const auto accion = [&c](const QString &nombre) {
            EjecutarMenu::ejecutar(ElementoMenuEditor::Tipo::registrada(nombre), &c, nullptr);
        };
        // Sheets opened as their menu entry opens them: the row and the sheet's action.
        const QHash<QString, QString> desdeMenu {
            {u"configuracion"_s, u"configuracion"_s},
            {u"encabezados"_s, u"encabezados"_s},
            {u"detalles"_s, u"detallesProyecto"_s},
            {u"configOrtografia"_s, u"configOrtografia"_s},
            {u"estructuras"_s, u"estructuras"_s},
            {u"grupos"_s, u"escenasAgrupadas"_s},
            {u"stripboard"_s, u"stripboard"_s},
        };
        // Sheets a window asks for with what they show.
        const QHash<QString, std::pair<QString, std::function<void()>>> pedidas {
            {u"elemento"_s,
             {u"elementoEditando"_s,
              [&c] {
                  c.elementoEditando
                      = ElementoEditando {QUuid::createUuid(), u"p1"_s, u"Props"_s, u"Reloj"_s};
              }}},
            {u"hoja de una escena"_s,
             {u"hojaBreakdown"_s,
              [&c] {
                  c.hojaBreakdown = HojaPedida {QUuid::createUuid(), HojaGrupo::id(5)};
              }}},
        };
        if (que == u"ventana") {
            // The find bar, with a text it finds: its arrows wait for a match, not for a role.
            accion(u"buscar"_s);
            auto *buscar = m_guion->editor->findChild<QLineEdit *>(u"campoBusqueda"_s);
            if (!buscar)
                return nullptr;
            QTest::keyClicks(buscar, u"Cocinan"_s);
            c.acciones().abrir(u"indiceEscenas"_s);
            auto *indice = m_guion->editor->findChild<PanelIndiceEscenas *>(u"indiceEscenas"_s);
            auto *filas = indice ? indice->findChild<QListView *>(u"filas"_s) : nullptr;
            if (!filas || !QTest::qWaitFor([filas] { return filas->model()->rowCount() > 0; }))
                return nullptr;
            const QRect primera = filas->visualRect(filas->model()->index(0, 0));
            QTest::mouseClick(filas->viewport(), Qt::LeftButton, {}, primera.center());
            return m_guion->editor.get();
        }
        QString nombre;
        if (const auto menu = desdeMenu.constFind(que); menu != desdeMenu.cend()) {
            nombre = *menu;
            c.acciones().elegir(nombre);
        } else if (const auto pedida = pedidas.constFind(que); pedida != pedidas.cend()) {
            nombre = pedida->first;
            pedida->second();
        } else {
            return nullptr;
        }
        QDialog *mostrada = m_guion->editor->hojas().mostrada(nombre);
        if (!mostrada || !QTest::qWaitForWindowExposed(mostrada))
            return nullptr;
        return mostrada;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar(u"tst_MotivosControles"_s).isEmpty(), "entorno");
        m_entorno.reiniciar();
        // Beto's script, shared with Ana as a reader: two of its scenes grouped, a prop listed.
        m_guion = std::make_unique<HojaGrupo>(m_entorno);
        QVERIFY(m_guion->abrir(true, &desglosar, {HojaGrupo::id(1), HojaGrupo::id(2)}));
        QVERIFY(m_guion->sesion().soloLectura());
        QTRY_COMPARE_WITH_TIMEOUT(m_guion->sesion().catalogoDesglose().size(), 1, 20000);
    }
    void cleanupTestCase() { m_guion.reset(); }

    // A reason disables the control and stands in its tips; without one the control gets its
    // own tips back, and a control disabled by what it shows itself explains nothing.
    void unMotivoOcupaLosTipsMientrasDura()
    {
        QPushButton boton(u"Guardar"_s);
        boton.setToolTip(u"Guarda el guion"_s);
        boton.setStatusTip(u"Guarda"_s);
        MotivosControles::habilitar(boton, u"Primero"_s);
        MotivosControles::habilitar(boton, u"Segundo"_s, false);
        QVERIFY(!boton.isEnabled());
        QCOMPARE(boton.toolTip(), u"Segundo"_s);
        QCOMPARE(boton.statusTip(), u"Segundo"_s);

        MotivosControles::habilitar(boton, QString());
        QVERIFY(boton.isEnabled());
        QCOMPARE(boton.toolTip(), u"Guarda el guion"_s);
        QCOMPARE(boton.statusTip(), u"Guarda"_s);

        MotivosControles::habilitar(boton, QString(), false);
        QVERIFY(!boton.isEnabled());
        QCOMPARE(boton.toolTip(), u"Guarda el guion"_s);
    }

    // A field that refuses typing for a reason stays enabled and readable.
    void unCampoConMotivoNoSeEscribe()
    {
        QLineEdit campo(u"Reloj"_s);
        campo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&campo));
        MotivosControles::permitirEscribir(campo, MotivosControles::soloLectura());
        QVERIFY(campo.isEnabled());
        QTest::keyClicks(&campo, u"es"_s);
        QCOMPARE(campo.text(), u"Reloj"_s);
        QCOMPARE(campo.toolTip(), MotivosControles::soloLectura());

        MotivosControles::permitirEscribir(campo, QString());
        QTest::keyClicks(&campo, u"es"_s);
        QCOMPARE(campo.text(), u"Relojes"_s);
        QCOMPARE(campo.toolTip(), QString());
    }

    void cadaControlRehusadoDiceElMotivo_data()
    {
        QTest::addColumn<QString>("que");
        for (const char *que :
             {"ventana", "configuracion", "encabezados", "detalles", "configOrtografia",
              "estructuras", "elemento", "hoja de una escena", "grupos", "stripboard"})
            QTest::newRow(que) << QString::fromUtf8(que);
    }
    void cadaControlRehusadoDiceElMotivo()
    {
        QFETCH(QString, que);
        QWidget *ventana = abrir(que);
        QVERIFY(ventana);
        Recorrido recorrido;
        if (que == u"configuracion") {
            // Every section of the settings, one after the other.
            auto *secciones = ventana->findChild<QListWidget *>(u"secciones"_s);
            QVERIFY(secciones);
            for (int i = 0; i < secciones->count(); ++i) {
                const QRect fila = secciones->visualItemRect(secciones->item(i));
                QTest::mouseClick(secciones->viewport(), Qt::LeftButton, {}, fila.center());
                QCOMPARE(secciones->currentRow(), i);
                recorrer(*ventana, recorrido);
            }
        } else {
            // The sheets fill in as the session answers: walked again until a refusal shows.
            QTRY_VERIFY_WITH_TIMEOUT(
                (recorrido = {}, recorrer(*ventana, recorrido), recorrido.rehusados > 0), 20000);
        }
        QPointer<QDialog> hoja = qobject_cast<QDialog *>(ventana);
        if (hoja) {
            hoja->reject();
            QTRY_VERIFY(!hoja || !hoja->isVisible());
        }
        QVERIFY2(recorrido.sinMotivo.isEmpty(), qPrintable(recorrido.sinMotivo.join(u"; ")));
        // A walk that met no refusal would prove nothing.
        QVERIFY(recorrido.rehusados > 0);
    }
};

REGISTRAR_PRUEBA(tst_MotivosControles)

#include "tst_MotivosControles.moc"
