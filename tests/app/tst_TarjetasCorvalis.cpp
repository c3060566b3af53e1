#include "consultor/PanelCorvalis.h"

#include "ConsultorPrueba.h"
#include "EntornoSesion.h"
#include "VentanaDePrueba.h"

#include "almacen/Navegacion.h"
#include "consultor/ComponentesCV.h"
#include "consultor/ConversacionCV.h"
#include "editor/EditorNativo.h"
#include "sesion/Corvalis.h"

#include "RegistroPruebas.h"

#include <QAbstractScrollArea>
#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ConsultorPrueba;

namespace {

const QString largo = u"Marta duda entre quedarse en la cocina contando monedas o salir al patio "
                      "bajo la lluvia a buscar a su hermano, y esa duda no se ve en la página "
                      "porque nadie la nombra ni la actúa"_s;

QJsonObject hallazgo(const QString &id)
{
    return {{"id", id},
            {"tipo", "ritmo"},
            {"severidad", "media"},
            {"titulo", u"La escena de la cocina se alarga más de lo que su conflicto sostiene"_s},
            {"explicacion", largo},
            {"pregunta",
             u"¿Qué quiere Marta de verdad cuando cuenta las monedas una y otra vez "
             "mientras llueve?"_s},
            {"escenas", QJsonArray {QJsonObject {{"n", 1}, {"id", "h1"}}}}};
}

QJsonObject respuesta(qint64 id, const QJsonObject &accion)
{
    return {{"id", id},
            {"rol", "corvalis"},
            {"estado", "listo"},
            {"contenido", largo},
            {"datos", QJsonObject {{"accion", accion}}}};
}

// Where a label that the panel shows lacks room: its own size against what its text needs, then
// every widget around it up to the scroll area it scrolls in. Empty when it has room.
QString faltaDe(const QLabel *etiqueta, const QWidget *panel)
{
    const QSize necesita = etiqueta->sizeHint();
    if (etiqueta->wordWrap()) {
        const int alto = etiqueta->heightForWidth(etiqueta->width());
        if (etiqueta->height() < alto)
            return u"%1 px tall of %2"_s.arg(etiqueta->height()).arg(alto);
    } else if (etiqueta->width() < necesita.width() || etiqueta->height() < necesita.height()) {
        return u"%1x%2 of %3x%4"_s.arg(etiqueta->width())
            .arg(etiqueta->height())
            .arg(necesita.width())
            .arg(necesita.height());
    }
    for (const QWidget *w = etiqueta; w != panel && w->parentWidget(); w = w->parentWidget()) {
        const QWidget *padre = w->parentWidget();
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(padre->parentWidget());
            area && area->viewport() == padre) {
            // A box as tall as its content up to a cap scrolls only once it reaches it.
            if (auto *caja = qobject_cast<const AreaHastaAlto *>(area);
                caja && caja->height() < caja->heightForWidth(caja->width()))
                return u"its box is %1 px tall of %2"_s.arg(caja->height())
                    .arg(caja->heightForWidth(caja->width()));
            break;
        }
        const QRect dentro(etiqueta->mapTo(padre, QPoint(0, 0)), etiqueta->size());
        if (!padre->rect().contains(dentro))
            return u"cut by %1 (%2x%3) at %4,%5 %6x%7"_s
                .arg(QString::fromLatin1(padre->metaObject()->className()))
                .arg(padre->width())
                .arg(padre->height())
                .arg(dentro.x())
                .arg(dentro.y())
                .arg(dentro.width())
                .arg(dentro.height());
    }
    return {};
}

} // namespace

// The consultant's cards in an editor window's panel, offscreen, against the stand-in service:
// findings, proposals and their previews with long texts, each label walked for the room it has.
class tst_TarjetasCorvalis : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar("tst_TarjetasCorvalis").isEmpty(), "entorno");
    }
    void init()
    {
        m_entorno.reiniciar();
        olvidarConsultor();
        VentanaDePrueba::olvidarPreferencias();
    }

    // Every label of every card shows its whole text: long titles, questions, explanations, the
    // script previews of proposals and a proposed logline, at the panel's width and wider.
    void ningunaEtiquetaQuedaCortada_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::newRow("ventana de 1000") << 1000;
        QTest::newRow("ventana de 1500") << 1500;
    }
    void ningunaEtiquetaQuedaCortada()
    {
        QFETCH(int, ancho);
        const QString codigo = crearGuion(m_entorno);
        const QJsonArray elementos {
            QJsonObject {{"tipo", "action"}, {"texto", largo}},
            QJsonObject {{"tipo", "character"}, {"texto", "MARTA"}},
            QJsonObject {{"tipo", "parenthetical"}, {"texto", "sin mirarlo, contando en voz baja"}},
            QJsonObject {{"tipo", "dialogue"}, {"texto", largo}}};
        const QJsonArray mensajes {
            respuesta(7,
                      QJsonObject {{"tipo", "escena_nueva"},
                                   {"encabezado", "INT. PASILLO DE LA CASA DE LOS ABUELOS - NOCHE"},
                                   {"elementos", elementos}}),
            respuesta(8,
                      QJsonObject {{"tipo", "proyecto"},
                                   {"nombre", "La casa de las monedas"},
                                   {"logline", QString(largo + u". "_s + largo)}}),
        };
        ponerRegistro(
            m_entorno, codigo,
            {{"mensajes", mensajes},
             {"diagnostico",
              QJsonObject {{"id", 4},
                           {"mio", true},
                           {"creado", "2026-03-01"},
                           {"resultado",
                            QJsonObject {{"resumen", largo},
                                         {"hallazgos",
                                          QJsonArray {hallazgo(u"f1"_s), hallazgo(u"f2"_s)}}}}}}});
        QSettings().setValue(Corvalis::clavePanel + codigo, true);
        auto editor = abrirVentana(codigo);
        QVERIFY(editor);
        editor->resize(ancho, 900);
        QTRY_VERIFY_WITH_TIMEOUT(editor->findChild<ConversacionCV *>()
                                     && editor->findChild<ConversacionCV *>()->isVisible()
                                     && consultor(*editor).cv.value().has_value(),
                                 10000);
        auto *panel = editor->findChild<PanelCorvalis *>();
        QVERIFY(panel);
        // Every card laid out, each in turn brought into view.
        QStringList faltas;
        int vistas = 0;
        const auto revisar = [&] {
            faltas.clear();
            vistas = 0;
            for (QLabel *etiqueta : panel->findChildren<QLabel *>()) {
                if (!etiqueta->isVisibleTo(panel) || etiqueta->text().isEmpty())
                    continue;
                ++vistas;
                const QString falta = faltaDe(etiqueta, panel);
                if (!falta.isEmpty())
                    faltas.append(u"%1 «%2»: %3"_s.arg(
                        etiqueta->objectName().isEmpty() ? QString::fromLatin1(
                            etiqueta->parentWidget()->metaObject()->className())
                                                         : etiqueta->objectName(),
                        etiqueta->text().left(50), falta));
            }
            return faltas.isEmpty();
        };
        // The answers' cards and the diagnosis are in.
        QTRY_VERIFY_WITH_TIMEOUT((revisar(), vistas >= 20), 10000);
        // Layouts settle over a few passes of the event loop; a clipped label stays clipped.
        const bool caben = QTest::qWaitFor(revisar, 2000);
        QVERIFY2(caben, qPrintable(faltas.join(u'\n')));
    }
};

REGISTRAR_PRUEBA(tst_TarjetasCorvalis)
#include "tst_TarjetasCorvalis.moc"
