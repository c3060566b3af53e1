/*
 * Tests how per-script summaries are kept as one JSON map under the settings key resumenesGuion.
 * The table rows plant raw bytes there and then run ResumenGuion::leer and guardar, while
 * guardado() parses the stored bytes without going through ResumenGuion, so the stored shape is
 * checked on its own. Settings and the recent-scripts map of Biblioteca::shared() outlive a single
 * test, which is why init() clears both before a test or row runs. Later tests open and close a
 * real EditorNativo, and query a bare ControlEditor, to see when a summary is produced.
 */
#include "almacen/ResumenGuion.h"

#include "EntornoSesion.h"

#include "aplicacion/Areas.h"
#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "almacen/Biblioteca.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QJsonDocument>
#include <QSettings>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// The expected scene is a table column, and addColumn and QFETCH carry values by their meta type.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A complete entry that decodes. Where a row holds it and still expects no reading, the cause is
// its neighbour in the map.
const QByteArray valido
    = R"({"escena":"INT. CASA - DÍA","avance":0.5,"paginas":3,"escenas":2,"palabrasHoy":7,"fecha":10})";

// Joins ids and ready-made JSON values into an object text, so entries can be malformed in ways
// QJsonObject would not let through. Ids are not escaped and must hold no quotes or backslashes.
QByteArray mapa(const QList<std::pair<const char *, QByteArray>> &entradas)
{
    QByteArray texto = "{";
    for (const auto &[id, valor] : entradas) {
        // A size above 1 means something follows the opening brace, so the comma goes between
        // entries and not before the first.
        if (texto.size() > 1)
            texto += ',';
        texto += '"' + QByteArray(id) + "\":" + valor;
    }
    return texto + '}';
}

// Stored dates count seconds from the start of 2001 in UTC: 10 is 2001-01-01 00:00:10.
QDateTime desdeReferencia(qint64 segundos)
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(segundos);
}

// The page count tells one summary from another; the rest is fixed, date included, so two calls
// with the same number compare equal.
ResumenGuion nuevo(int paginas)
{
    return ResumenGuion {u"EXT. PATIO - NOCHE"_s, 0.25, paginas, 4, 12, desdeReferencia(20)};
}

// Replaces the whole recents map instead of adding to it. guardar prunes by these ids, so a test
// must list the entries it expects to survive a later save.
void recientes(const QStringList &ids)
{
    QMap<QString, QDateTime> fechas;
    for (const QString &id : ids)
        fechas.insert(id, QDateTime::currentDateTimeUtc());
    Biblioteca::shared().bindableRecientes().setValue(fechas);
}

// Missing or unparsable data gives an empty object here, so a key comparison fails instead of
// crashing.
QJsonObject guardado()
{
    return QJsonDocument::fromJson(QSettings().value(u"resumenesGuion"_s).toByteArray()).object();
}

} // namespace

// The continue-writing summaries: their stored form, reading and storing them as a cache, and
// the editor leaving one behind when it lets go of a script it had opened.
class tst_ResumenGuion : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar(u"tst_ResumenGuion"_s).isEmpty(), "entorno"); }
    // Qt Test calls this before each data row too, so a row starts with nothing stored and no
    // recents.
    void init()
    {
        m_entorno.reiniciar();
        QSettings().remove(u"resumenesGuion"_s);
        recientes({});
    }

    // Each row gives the bytes stored beforehand, the recents, the id to read with its expected
    // result, the id to save, and the ids left afterwards. The last list must be in sorted order,
    // as QJsonObject::keys() returns it.
    void leerYGuardarTratanLoGuardadoComoCache_data()
    {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QStringList>("recientes");
        QTest::addColumn<QString>("leido");
        QTest::addColumn<bool>("seLee");
        QTest::addColumn<std::optional<QString>>("escena");
        QTest::addColumn<QDateTime>("fecha");
        QTest::addColumn<QString>("guardar");
        QTest::addColumn<QStringList>("quedan");

        using Escena = std::optional<QString>;
        const Escena casa(u"INT. CASA - DÍA"_s);
        QTest::newRow("nada guardado") << QByteArray() << QStringList {u"a"_s} << u"a"_s << false
                                       << Escena() << QDateTime() << u"a"_s << QStringList {u"a"_s};
        // Entry b lacks paginas, and that makes a unreadable as well. Both are recent, yet only c
        // is left after the save, so the undecodable map is dropped whole and not pruned.
        QTest::newRow("una entrada sin paginas estropea todo")
            << mapa({{"a", valido}, {"b", R"({"avance":1,"escenas":1,"palabrasHoy":0,"fecha":1})"}})
            << QStringList {u"a"_s, u"b"_s} << u"a"_s << false << Escena() << QDateTime() << u"c"_s
            << QStringList {u"c"_s};
        QTest::newRow("un texto donde va un número")
            << mapa({{"a", valido},
                     {"b", R"({"avance":1,"paginas":"3","escenas":1,"palabrasHoy":0,"fecha":1})"}})
            << QStringList {u"a"_s} << u"a"_s << false << Escena() << QDateTime() << u"a"_s
            << QStringList {u"a"_s};
        // A null scene reads as no scene, and the unknown key "otra" does not spoil the entry.
        QTest::newRow("escena null es sin escena") << mapa(
            {{"a",
              R"({"escena":null,"avance":1,"paginas":1,"escenas":0,"palabrasHoy":0,"fecha":1,"otra":true})"}})
                                                   << QStringList {u"a"_s} << u"a"_s << true
                                                   << Escena() << desdeReferencia(1) << u"b"_s
                                                   << QStringList {u"a"_s, u"b"_s};
        // With a as the sole recent id, saving c removes b and keeps a. c stays although it is not
        // recent, because the entry being saved is exempt from the pruning.
        QTest::newRow("la propia no reciente se queda; las otras no recientes se van")
            << mapa({{"a", valido}, {"b", valido}}) << QStringList {u"a"_s} << u"b"_s << true
            << casa << desdeReferencia(10) << u"c"_s << QStringList {u"a"_s, u"c"_s};
        QTest::newRow("fecha 10 es diez segundos de 2001")
            << mapa({{"a", valido}}) << QStringList {u"a"_s} << u"a"_s << true << casa
            << desdeReferencia(10) << u"a"_s << QStringList {u"a"_s};
        QTest::newRow("no es JSON")
            << QByteArray("{roto") << QStringList {u"a"_s} << u"a"_s << false << Escena()
            << QDateTime() << u"a"_s << QStringList {u"a"_s};
    }
    void leerYGuardarTratanLoGuardadoComoCache()
    {
        QFETCH(QByteArray, antes);
        QFETCH(QStringList, recientes);
        QFETCH(QString, leido);
        QFETCH(bool, seLee);
        QFETCH(std::optional<QString>, escena);
        QFETCH(QDateTime, fecha);
        QFETCH(QString, guardar);
        QFETCH(QStringList, quedan);
        // A null array means the key is left unset, which differs from storing an empty value.
        if (!antes.isNull())
            QSettings().setValue(u"resumenesGuion"_s, antes);
        ::recientes(recientes);

        const std::optional<ResumenGuion> leido1 = ResumenGuion::leer(leido);
        QCOMPARE(leido1.has_value(), seLee);
        if (leido1) {
            QCOMPARE(leido1->escena, escena);
            QCOMPARE(leido1->fecha, fecha);
        }
        // Saving must work whatever the reading gave: after undecodable bytes it starts a new map.
        nuevo(9).guardar(guardar);

        QCOMPARE(guardado().keys(), quedan);
        QCOMPARE(ResumenGuion::leer(guardar), std::optional(nuevo(9)));
    }

    // Pins the format in both directions: a literal text must decode to known fields, and a saved
    // summary must produce known keys. Renaming a key in the code would lose summaries already
    // stored, and this test would fail.
    void laFormaGuardadaDeUnResumen()
    {
        QSettings().setValue(u"resumenesGuion"_s, mapa({{"a", valido}}));
        const std::optional<ResumenGuion> leido = ResumenGuion::leer(u"a"_s);
        QVERIFY(leido);
        QCOMPARE(leido->escena, std::optional<QString>(u"INT. CASA - DÍA"_s));
        QCOMPARE(leido->avance, 0.5);
        QCOMPARE(leido->paginas, 3);
        QCOMPARE(leido->escenas, 2);
        QCOMPARE(leido->palabrasHoy, 7);
        QCOMPARE(leido->fecha, desdeReferencia(10));

        // A summary taken ten seconds into 2001, without a scene.
        ResumenGuion sinEscena = nuevo(1);
        sinEscena.escena = std::nullopt;
        sinEscena.fecha = desdeReferencia(10);
        sinEscena.guardar(u"b"_s);
        const QJsonObject b = guardado().value(u"b"_s).toObject();
        QCOMPARE(b.value(u"fecha"_s).toDouble(), 10.0);
        // No scene is written as an absent key, not as null, though reading accepts both.
        QVERIFY(!b.contains(u"escena"_s));
        QCOMPARE(
            b.keys(),
            QStringList({u"avance"_s, u"escenas"_s, u"fecha"_s, u"paginas"_s, u"palabrasHoy"_s}));
        QCOMPARE(ResumenGuion::leer(u"b"_s), std::optional(sinEscena));
    }

    // A summary that cannot be written leaves the stored data as it was.
    void unResumenQueNoSeEscribeDejaLoGuardado()
    {
        recientes({u"a"_s});
        nuevo(1).guardar(u"a"_s);
        const QVariant antes = QSettings().value(u"resumenesGuion"_s);
        ResumenGuion roto = nuevo(2);
        // JSON has no NaN, so this summary cannot be encoded; the entry stored for a must survive
        // the attempt.
        roto.avance = std::nan("");
        roto.guardar(u"b"_s);
        QCOMPARE(QSettings().value(u"resumenesGuion"_s), antes);
    }

    // The predicate returns true for ids to drop: "nube" lacks the "archivo:" prefix and goes, the
    // other stays.
    void olvidarQuitaLosQueLaPruebaAcepta()
    {
        // Both ids must be recent. Otherwise the second save would already prune "nube" and the
        // check would pass without olvidar doing anything.
        recientes({u"nube"_s, u"archivo:/a.guion"_s});
        nuevo(1).guardar(u"nube"_s);
        nuevo(2).guardar(u"archivo:/a.guion"_s);
        ResumenGuion::olvidar([](const QString &id) { return !id.startsWith(u"archivo:"); });
        QCOMPARE(guardado().keys(), QStringList {u"archivo:/a.guion"_s});

        // What does not decode is left alone.
        QSettings().setValue(u"resumenesGuion"_s, QByteArray("{roto"));
        ResumenGuion::olvidar([](const QString &) { return true; });
        QCOMPARE(QSettings().value(u"resumenesGuion"_s).toByteArray(), QByteArray("{roto"));
    }

    // Closing the editor on an opened script leaves where the cursor stood.
    void cerrarElEditorGuardaDondeEstabaElCursor()
    {
        QJsonArray contenido;
        const QList<std::pair<const char *, const char *>> lineas {
            {"scene_heading", "INT. CASA - DÍA"},
            {"action", "Ana entra."},
            {"scene_heading", "EXT. PATIO - NOCHE"},
            {"action", "Beto sale."}};
        for (int i = 0; i < lineas.size(); ++i) {
            contenido.append(QJsonObject {{"id", u"e%1"_s.arg(i, 8, 10, QChar(u'0'))},
                                          {"tipo", lineas.at(i).first},
                                          {"texto", lineas.at(i).second}});
        }
        // The script is created through the service first; the returned code both opens the editor
        // and keys its summary.
        const QString codigo = m_entorno.servicio
                                   .gancho("POST", u"guiones"_s,
                                           QJsonObject {{"dueno", m_entorno.ana.id},
                                                        {"titulo", "Casa"},
                                                        {"contenido", contenido}})
                                   .toObject()
                                   .value("codigo")
                                   .toString();
        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        editor.show();
        // Opening finishes through the event loop, so the text editor has to be awaited before its
        // view is used.
        QTRY_VERIFY_WITH_TIMEOUT(editor.editor(), 10000);
        VistaGuion &vista = editor.editor()->vista();
        vista.setFocus();
        // Ctrl+Home fixes the start, then two steps down reach the third of four lines, the second
        // heading. Progress counts the cursor's line: 3 / 4 = 0.75.
        QTest::keyClick(vista.viewport(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(vista.viewport(), Qt::Key_Down);
        QTest::keyClick(vista.viewport(), Qt::Key_Down);
        const QDateTime antes = QDateTime::currentDateTimeUtc().addSecs(-1);

        editor.cerrar();

        const std::optional<ResumenGuion> resumen = ResumenGuion::leer(codigo);
        QVERIFY(resumen);
        QCOMPARE(resumen->escena, std::optional<QString>(u"EXT. PATIO - NOCHE"_s));
        QCOMPARE(resumen->avance, 0.75);
        QCOMPARE(resumen->escenas, 2);
        // Pages and today's words are compared with the live control rather than fixed numbers, so
        // its values must still be readable after cerrar().
        QCOMPARE(resumen->paginas, editor.control().hojas.value());
        QCOMPARE(resumen->palabrasHoy, editor.control().palabrasHoy.value());
        QVERIFY(resumen->fecha >= antes);
        QVERIFY(resumen->fecha <= QDateTime::currentDateTimeUtc().addSecs(1));
    }

    // A summary from an earlier visit must survive a failed opening. One is stored beforehand so
    // that overwriting or deleting it would show.
    void unGuionQueNoAbrioNoGuardaNada()
    {
        const QString codigo = u"archivo:"_s + m_entorno.locales.filePath(u"no-esta.guion"_s);
        recientes({codigo});
        nuevo(5).guardar(codigo);
        const QVariant antes = QSettings().value(u"resumenesGuion"_s);
        EditorNativo editor(codigo);
        Areas::registrar(editor.control(), editor.sesion());
        editor.show();
        // Closing before the error state is reached would test a script still loading, not one
        // that failed.
        QTRY_COMPARE(editor.sesion().estado().caso, SesionGuion::Estado::Caso::error);

        editor.cerrar();

        QCOMPARE(QSettings().value(u"resumenesGuion"_s), antes);
        QCOMPARE(ResumenGuion::leer(codigo), std::optional(nuevo(5)));
    }

    // A control with nothing loaded yields no summary rather than one filled with zeros.
    void sinSesionOSinLineasNoHayResumen()
    {
        ControlEditor control;
        QCOMPARE(control.resumen(), std::nullopt);
    }
};

REGISTRAR_PRUEBA(tst_ResumenGuion)
#include "tst_ResumenGuion.moc"
