// The storage badge: which state it shows, its text as tooltip and accessible name, and how the
// grid and list variants colour their glyph.
#include "inicio/EstadoCopia.h"

#include "EntornoSesion.h"

#include "almacen/CopiaLocal.h"
#include "inicio/TiposInicio.h"
#include "plataforma/Iconos.h"

#include "RegistroPruebas.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

using Estado = Sincronizacion::EstadoCopia;
// Lets a QTest data column hold an optional state, so one row type covers both "has a copy" and
// "has none".
Q_DECLARE_METATYPE(std::optional<Estado>)

namespace {

// The id is the part that matters in these tests: the state map is keyed by it, and the "archivo:"
// row is told apart by it.
GuionResumen guion(const QString &id)
{
    GuionResumen resumen;
    resumen.id = id;
    resumen.rol = u"propietario"_s;
    return resumen;
}

// The colours the badge paints, by how many pixels show each (fully transparent ones left out).
QMap<QRgb, int> colores(const EstadoCopia::Insignia &insignia, bool enLista, const QPalette &paleta)
{
    // Four times larger, so the glyph's strokes cover whole pixels.
    QImage lienzo(160, 160, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Clearing to alpha 0 is what lets the count below skip
    // everything the badge did not paint.
    lienzo.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read back pixel by pixel.
        QPainter pintor(&lienzo);
        pintor.scale(4, 4);
        EstadoCopia::pintar(pintor, QRect(0, 0, 40, 40), insignia, enLista, paleta);
    }
    QMap<QRgb, int> cuenta;
    for (int y = 0; y < lienzo.height(); ++y) {
        for (int x = 0; x < lienzo.width(); ++x) {
            const QRgb pixel = lienzo.pixel(x, y);
            // Fully opaque pixels are the ones counted. Softened edges with partial alpha are left
            // out, so blends do not show up as extra colours.
            if (qAlpha(pixel) == 255)
                ++cuenta[pixel & 0xffffff];
        }
    }
    return cuenta;
}

// True when some counted colour is within 11 of the wanted one in all three channels. For a red of
// 120, 131 still matches and 132 does not. How many pixels show the colour plays no part.
bool hayParecido(const QMap<QRgb, int> &cuenta, const QColor &color)
{
    for (auto it = cuenta.cbegin(); it != cuenta.cend(); ++it) {
        if (qAbs(qRed(it.key()) - color.red()) < 12 && qAbs(qGreen(it.key()) - color.green()) < 12
            && qAbs(qBlue(it.key()) - color.blue()) < 12)
            return true;
    }
    return false;
}

} // namespace

class tst_EstadoCopia : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    // iniciar() hands back a text that is empty when the environment started, hence the isEmpty()
    // check.
    void initTestCase() { QVERIFY2(m_entorno.iniciar(u"tst_EstadoCopia"_s).isEmpty(), "entorno"); }

    void init()
    {
        // The sync engine is one shared object that outlives each test, so it is refreshed after
        // the reset. In the other order it could still hold copies from the test before.
        m_entorno.reiniciar();
        Sincronizacion::shared().refrescar();
    }

    void laPrimeraFilaQueValeDecide_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<Estado>>("copia");
        QTest::addColumn<bool>("conUbicacion");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("simbolo");
        // An empty optional means the id gets no entry in the state map at all.
        const std::optional<Estado> sinCopia;
        // Three pending changes do not turn this into an upload badge: the lack of access wins and
        // the text carries no count.
        QTest::newRow("sin acceso, aun con cambios")
            << u"g1"_s << std::optional(Estado {Estado::Caso::sinAcceso, 3}) << false
            << u"Sin acceso en Tavorline: tiene cambios sin enviar"_s
            << u"exclamationmark.triangle"_s;
        QTest::newRow("disponible") << u"g1"_s << std::optional(Estado::disponible()) << false
                                    << u"Disponible sin conexión"_s << u"arrow.down"_s;
        // One and two changes are separate rows because the noun changes between singular and
        // plural.
        QTest::newRow("un cambio") << u"g1"_s << std::optional(Estado::porSubir(1)) << false
                                   << u"1 cambio sin enviar"_s << u"arrow.up"_s;
        QTest::newRow("dos cambios") << u"g1"_s << std::optional(Estado::porSubir(2)) << false
                                     << u"2 cambios sin enviar"_s << u"arrow.up"_s;
        // With no copy and conUbicacion false, the id's prefix alone has to yield this badge.
        QTest::newRow("local") << u"archivo:/g/a.guion"_s << sinCopia << false
                               << u"Sólo en este equipo"_s << u"laptopcomputer"_s;
        QTest::newRow("nube con ubicación")
            << u"g1"_s << sinCopia << true << u"En Tavorline"_s << u"cloud"_s;
        // An empty text marks the row where no badge is expected. The test body reads it that way.
        QTest::newRow("nube sin ubicación")
            << u"g1"_s << sinCopia << false << QString() << QString();
    }
    void laPrimeraFilaQueValeDecide()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<Estado>, copia);
        QFETCH(bool, conUbicacion);
        QFETCH(QString, texto);
        QFETCH(QString, simbolo);
        QMap<QString, Estado> copias;
        if (copia)
            copias.insert(id, *copia);

        const std::optional<EstadoCopia::Insignia> insignia
            = EstadoCopia::insignia(guion(id), copias, conUbicacion);

        // Presence is compared first, so the dereferences below run with a value in hand.
        QCOMPARE(insignia.has_value(), !texto.isEmpty());
        if (insignia) {
            QCOMPARE(insignia->texto, texto);
            QCOMPARE(insignia->simbolo, simbolo);
            // Matching the name is not enough: the icon set must also know it.
            QVERIFY(Iconos::existe(simbolo));
        }
    }

    void elTextoEsLaAyudaYElNombreAccesible()
    {
        CopiaLocal copia;
        copia.estado = u"AAAA"_s;
        // Two pending entries give the count of 2 in the texts below.
        copia.pendientes = {u"BBBB"_s, u"CCCC"_s};
        // guardar() returns something that tests false when the save worked.
        QVERIFY(!copia.guardar(u"g1"_s, CopiaLocal::carpeta()));
        Sincronizacion::shared().refrescar();

        EstadoCopia insignia(guion(u"g1"_s), false, false);
        QCOMPARE(insignia.toolTip(), u"2 cambios sin enviar"_s);
        QCOMPARE(insignia.accessibleName(), u"2 cambios sin enviar"_s);

        // It follows the engine: the copy sent, the badge says so.
        copia.pendientes.clear();
        // Saved again under the same id with nothing pending. The badge is the object built
        // earlier, so the new text proves it updates itself after refrescar().
        QVERIFY(!copia.guardar(u"g1"_s, CopiaLocal::carpeta()));
        Sincronizacion::shared().refrescar();
        QCOMPARE(insignia.toolTip(), u"Disponible sin conexión"_s);

        // No copy was saved for g2 and its id has no "archivo:" prefix, so there is no state to
        // show.
        EstadoCopia nada(guion(u"g2"_s), false, false);
        QCOMPARE(nada.actual(), std::nullopt);
        QVERIFY(nada.isHidden());
    }

    void laListaPintaLoBlancoEnColorSecundario()
    {
        QPalette paleta;
        // A colour well away from white, so a match in the list cannot be confused with the grid's
        // glyph.
        paleta.setColor(QPalette::PlaceholderText, QColor(120, 130, 140));
        QMap<QString, Estado> copias {{u"g1"_s, Estado::disponible()}};
        const EstadoCopia::Insignia blanca = *EstadoCopia::insignia(guion(u"g1"_s), copias, false);

        const QMap<QRgb, int> enCuadricula = colores(blanca, false, paleta);
        QVERIFY(hayParecido(enCuadricula, Qt::white));
        const QMap<QRgb, int> enLista = colores(blanca, true, paleta);
        // Without this check a badge that painted nothing would pass the "no white" test that
        // follows.
        QVERIFY(!enLista.isEmpty());
        QVERIFY(!hayParecido(enLista, Qt::white));
        QVERIFY(hayParecido(enLista, QColor(120, 130, 140)));

        // insert() replaces the earlier value for g1, so the map holds one state.
        copias.insert(u"g1"_s, Estado::porSubir(1));
        const EstadoCopia::Insignia ambar = *EstadoCopia::insignia(guion(u"g1"_s), copias, false);
        // The swap to the secondary colour applies to white glyphs: amber stays amber in the list.
        QVERIFY(hayParecido(colores(ambar, true, paleta), Marca::ambar()));
    }
};

REGISTRAR_PRUEBA(tst_EstadoCopia)
#include "tst_EstadoCopia.moc"
