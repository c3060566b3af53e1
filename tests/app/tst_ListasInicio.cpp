/*
 * Checks which scripts each section of the home window lists and in what order, along with the
 * texts, settings and small value types around those lists. Most list tests fill a local
 * Biblioteca through llenar, ask ListasInicio for a section and compare only the ids, so order and
 * content are checked together. Settings and local scripts live in a temporary folder set up once
 * by initTestCase, and init resets the settings before each test. Opening times and relative dates
 * are counted from one fixed moment, so results don't depend on the day of the run.
 */
#include "inicio/ListasInicio.h"

#include "almacen/Biblioteca.h"
#include "almacen/GuardadoLocal.h"
#include "almacen/Sincronizacion.h"
#include "inicio/AjustesInicio.h"
#include "inicio/Bienvenida.h"
#include "inicio/Fechas.h"
#include "inicio/Plural.h"
#include "servicio/Llavero.h"

#include "RegistroPruebas.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers the types with Qt's meta-type system, so that they can be columns of the data-driven
// tests and be read back with QFETCH.
Q_DECLARE_METATYPE(Fechas::Estilo)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Without a date the script counts as never edited, and the tests expect it after the dated ones
// when sorting by edition.
GuionResumen guion(const QString &id, const QString &titulo, const QString &rol = u"propietario"_s,
                   std::optional<QString> actualizado = std::nullopt)
{
    GuionResumen g;
    g.id = id;
    g.titulo = titulo;
    g.rol = rol;
    g.actualizado = std::move(actualizado);
    return g;
}

// The title doubles as the project's code, so two projects in one test need different titles to
// have different codes.
Proyecto proyecto(const QString &titulo, const QStringList &ids)
{
    Proyecto p;
    p.codigo = titulo;
    p.titulo = titulo;
    for (const QString &id : ids)
        p.guiones.append({id, {}});
    return p;
}

// Keeps the order of the list, so comparing the result checks sorting as well as membership.
QStringList ids(const QList<GuionResumen> &guiones)
{
    QStringList lista;
    for (const GuionResumen &g : guiones)
        lista.append(g.id);
    return lista;
}

// Counts back from noon UTC on 1 March 2026, so a larger number is an older date: hace(60) is
// 11:00. hace(0) serves as "now" in fechaRelativa.
QDateTime hace(int minutos)
{
    return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(-60 * minutos);
}

} // namespace

// The home window's list logic and texts over a fixture library.
class tst_ListasInicio : public QObject
{
    Q_OBJECT

    QTemporaryDir m_casa;

    // Replaces the three lists by writing the members directly, so nothing has to be loaded. A
    // list that is left out becomes empty rather than keeping its old content.
    static void llenar(Biblioteca &b, QList<GuionResumen> guiones, QList<GuionResumen> locales = {},
                       QList<Proyecto> proyectos = {})
    {
        b.m_guiones = std::move(guiones);
        b.m_locales = std::move(locales);
        b.m_proyectos = std::move(proyectos);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_casa.isValid());
        // The data folder, the settings format and path and the application names are set before
        // the first QSettings object below. A default-built QSettings takes format, path and names
        // from these calls, so one made earlier would use another store.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_casa.filePath(u"datos"_s)));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_casa.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_ListasInicio"_s);
        // Keeps keys in memory, so the run doesn't touch the user's own keychain.
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        // A loopback address, so a request to this server would not leave the machine.
        QSettings().setValue(u"servidor"_s, u"http://127.0.0.1:9"_s);
        QSettings().setValue(u"AppleLanguages"_s, QStringList {u"es"_s});
    }
    void init()
    {
        // clear() also wipes the server and the language written by initTestCase, so both are
        // written again. refrescar comes last, once the settings, including the local folder, are
        // in place.
        QSettings().clear();
        QSettings().setValue(u"servidor"_s, u"http://127.0.0.1:9"_s);
        QSettings().setValue(u"AppleLanguages"_s, QStringList {u"es"_s});
        QSettings().setValue(u"carpetaLocal"_s, m_casa.filePath(u"guiones"_s));
        Sincronizacion::shared().refrescar();
    }

    void unaBibliotecaVaciaNoListaNada()
    {
        Biblioteca b;
        // Goes through every section, trash included: with no data each must give an empty list.
        for (const SeccionInicio seccion : SeccionInicio::todas())
            QVERIFY(ListasInicio::deLaSeccion(b, seccion).isEmpty());
        QVERIFY(ListasInicio::recientes(b).isEmpty());
    }

    // The 20 newest of 25 opened; with a search, of the matches.
    void recientesDaLosVeinteMasNuevos()
    {
        Biblioteca b;
        QList<GuionResumen> guiones;
        QMap<QString, QDateTime> fechas;
        // g0 is the newest and g24 the oldest. Even numbers are titled "Sur" and odd ones "Norte",
        // so a search for one word matches every other script.
        for (int i = 0; i < 25; ++i) {
            const QString id = u"g%1"_s.arg(i);
            guiones.append(guion(id, i % 2 ? u"Norte %1"_s.arg(i) : u"Sur %1"_s.arg(i)));
            fechas.insert(id, hace(i));
        }
        // Has no entry in m_recientes, so it must stay out of the results even though its title
        // matches the search for "SUR".
        guiones.append(guion(u"nunca"_s, u"Sur nunca"_s));
        llenar(b, guiones);
        b.m_recientes = fechas;

        QStringList esperado;
        for (int i = 0; i < 20; ++i)
            esperado.append(u"g%1"_s.arg(i));
        QCOMPARE(ids(ListasInicio::deLaSeccion(b, SeccionInicio::recientes)), esperado);
        QStringList pares;
        // The 13 even scripts, g0 to g24. They are all expected because the search runs before the
        // limit of 20: cutting first would leave only g0 to g18, ten scripts.
        for (int i = 0; i < 25; i += 2)
            pares.append(u"g%1"_s.arg(i));
        QCOMPARE(ids(ListasInicio::deLaSeccion(b, SeccionInicio::recientes, u"SUR"_s)), pares);
        // The welcome area has no limit.
        QCOMPARE(ListasInicio::recientes(b).size(), 25);
        QCOMPARE(ListasInicio::recientes(b).first().id, u"g0"_s);
    }

    // By title, numbers compare by value, so "Guion 2" goes before "Guion 10", and "Árbol" sorts
    // under A instead of after the plain letters. By edition the newest goes first: 5, 4 and 3
    // January, then "b", which has no date.
    void ordenarPorTituloYPorEdicion()
    {
        Biblioteca b;
        llenar(b,
               {guion(u"a"_s, u"Guion 10"_s, u"propietario"_s, u"2026-01-03T10:00:00Z"_s),
                guion(u"b"_s, u"guion 2"_s, u"propietario"_s),
                guion(u"c"_s, u"Árbol"_s, u"propietario"_s, u"2026-01-05T10:00:00Z"_s),
                guion(u"d"_s, u"Guion 2"_s, u"propietario"_s, u"2026-01-04T10:00:00Z"_s)});
        QCOMPARE(ids(ListasInicio::deLaSeccion(b, SeccionInicio::todos, {}, Orden::titulo, {})),
                 QStringList({u"c"_s, u"d"_s, u"b"_s, u"a"_s}));
        QCOMPARE(ids(ListasInicio::deLaSeccion(b, SeccionInicio::todos, {}, Orden::editado, {})),
                 QStringList({u"c"_s, u"d"_s, u"a"_s, u"b"_s}));
        AjustesInicio::ponerOrden(Orden::titulo);
        QCOMPARE(ids(ListasInicio::deLaSeccion(b, SeccionInicio::todos)).first(), u"c"_s);
    }

    // A search finds a script through its own title or its first project's, ignoring case and
    // minding accents.
    void buscarPorTituloOProyecto_data()
    {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QStringList>("encontrados");
        QTest::newRow("título en otra caja") << u"CANCIÓN"_s << QStringList {u"a"_s};
        QTest::newRow("sin el acento no") << u"cancion"_s << QStringList();
        QTest::newRow("el primer proyecto") << u"serie"_s << QStringList {u"b"_s};
        QTest::newRow("el segundo proyecto no") << u"película"_s << QStringList();
        // The search isn't trimmed. Two spaces occur in no title, so nothing is found; trimmed to
        // an empty search, they would list both scripts.
        QTest::newRow("espacios son búsqueda") << u"  "_s << QStringList();
    }
    void buscarPorTituloOProyecto()
    {
        QFETCH(QString, busqueda);
        QFETCH(QStringList, encontrados);
        Biblioteca b;
        // "b" belongs to both projects, and "Mi serie" comes first in the list. That is the one
        // proyectoDe keeps and the only one a search looks at, so "película" finds nothing.
        llenar(b, {guion(u"a"_s, u"La canción"_s), guion(u"b"_s, u"Piloto"_s)}, {},
               {proyecto(u"Mi serie"_s, {u"b"_s}), proyecto(u"Película"_s, {u"b"_s})});
        QCOMPARE(ListasInicio::proyectoDe(b.proyectos()).value(u"b"_s).titulo, u"Mi serie"_s);
        QCOMPARE(ids(ListasInicio::deLaSeccion(b, SeccionInicio::todos, busqueda)), encontrados);
    }

    // The role splits the cloud scripts: the owner's go to webMios and the editor's to
    // webCompartidos. The local script goes to neither, but it shows up among the pinned ones and
    // in the section of all scripts.
    void seccionesDeLaNube()
    {
        Biblioteca b;
        llenar(b,
               {guion(u"mio"_s, u"Mío"_s, u"propietario"_s, u"2026-01-01T00:00:00Z"_s),
                guion(u"ajeno"_s, u"Ajeno"_s, u"editor"_s, u"2026-01-02T00:00:00Z"_s)},
               {guion(u"archivo:/x.guion"_s, u"Local"_s)});
        // "borrado" matches no script in the library. Such a pin is skipped and gives no empty
        // entry.
        b.m_fijados = QStringList {u"archivo:/x.guion"_s, u"borrado"_s};
        QCOMPARE(ids(ListasInicio::deLaSeccion(b, SeccionInicio::webMios)), QStringList {u"mio"_s});
        QCOMPARE(ids(ListasInicio::deLaSeccion(b, SeccionInicio::webCompartidos)),
                 QStringList {u"ajeno"_s});
        QCOMPARE(ids(ListasInicio::deLaSeccion(b, SeccionInicio::fijados)),
                 QStringList {u"archivo:/x.guion"_s});
        // Without a date, last.
        QCOMPARE(ids(ListasInicio::deLaSeccion(b, SeccionInicio::todos)),
                 QStringList({u"ajeno"_s, u"mio"_s, u"archivo:/x.guion"_s}));
        QVERIFY(ListasInicio::deLaSeccion(b, SeccionInicio::webPapelera).isEmpty());
    }

    // Only the scripts directly in the chosen folder, the root being the empty text.
    void macGuionesListaLaCarpetaSinSubcarpetas()
    {
        const QString raiz = GuardadoLocal::carpeta();
        // nuevo returns the id of the script it creates, and these ids are the expected values
        // below. The three have to exist before listar is called to fill the library.
        const QString enRaiz = GuardadoLocal::nuevo(QString(), u"Raíz"_s);
        const QString enA = GuardadoLocal::nuevo(u"a"_s, u"En a"_s);
        const QString enAB = GuardadoLocal::nuevo(u"a/b"_s, u"En b"_s);
        Biblioteca b;
        llenar(b, {guion(u"nube"_s, u"Nube"_s)}, GuardadoLocal::listar());
        // Passes the folder explicitly, so the result doesn't depend on the one saved in the
        // settings.
        auto de = [&b](const QString &carpeta) {
            QStringList lista = ids(ListasInicio::deLaSeccion(b, SeccionInicio::macGuiones, {},
                                                              Orden::titulo, carpeta));
            return lista;
        };
        QCOMPARE(de(QString()), QStringList {enRaiz});
        // "En b" lies in a/b, so listing "a" must leave it out.
        QCOMPARE(de(u"a"_s), QStringList {enA});
        QCOMPARE(de(u"a/b"_s), QStringList {enAB});
        // An empty optional means the script isn't local. A local script outside the scripts
        // folder gets the empty text instead, so it counts as being in the root.
        QCOMPARE(ListasInicio::carpetaDe(u"nube"_s), std::nullopt);
        QCOMPARE(ListasInicio::carpetaDe(u"archivo:/otro/sitio.guion"_s), std::optional(QString()));
        QVERIFY(QDir(raiz).exists());
    }

    // Relies on init having cleared the settings, so the first checks read the values of a first
    // run.
    void losAjustesTienenSusValoresPorDefecto()
    {
        QCOMPARE(AjustesInicio::orden(), Orden(Orden::editado));
        QCOMPARE(AjustesInicio::seccion(), SeccionInicio(SeccionInicio::webMios));
        QVERIFY(AjustesInicio::tavorlineAbierto());
        QVERIFY(AjustesInicio::macAbierto());
        QCOMPARE(AjustesInicio::carpetaMac(), QString());
        QVERIFY(!AjustesInicio::comoLista());
        QVERIFY(!AjustesInicio::bienvenidaVista());

        QSettings().setValue(u"ordenGuiones"_s, u"Title"_s);
        QSettings().setValue(u"seccionInicio"_s, u"Todos"_s);
        QSettings().setValue(u"barraMac"_s, 3);
        QCOMPARE(AjustesInicio::orden(), Orden(Orden::editado));
        QCOMPARE(AjustesInicio::seccion(), SeccionInicio(SeccionInicio::webMios));
        QVERIFY(AjustesInicio::macAbierto());

        AjustesInicio::ponerOrden(Orden::titulo);
        AjustesInicio::ponerSeccion(SeccionInicio::macPapelera);
        AjustesInicio::ponerMacAbierto(false);
        AjustesInicio::ponerComoLista(true);
        // The order is saved as its Spanish text, accent included, and the section as its
        // identifier. Changing either text would make settings already saved fall back to the
        // defaults.
        QCOMPARE(QSettings().value(u"ordenGuiones"_s).toString(), u"Título"_s);
        QCOMPARE(QSettings().value(u"seccionInicio"_s).toString(), u"macPapelera"_s);
        QCOMPARE(AjustesInicio::orden(), Orden(Orden::titulo));
        QCOMPARE(AjustesInicio::seccion(), SeccionInicio(SeccionInicio::macPapelera));
        QVERIFY(!AjustesInicio::macAbierto());
        QVERIFY(AjustesInicio::comoLista());
    }

    // Only the hour is passed, so "11:59" runs with 11. Afternoon starts at 12 and night at 19,
    // and the rows sit on both sides of each change.
    void saludo_data()
    {
        QTest::addColumn<int>("hora");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("11:59") << 11 << u"Buenos días, Ana"_s;
        QTest::newRow("12:00") << 12 << u"Buenas tardes, Ana"_s;
        QTest::newRow("18:59") << 18 << u"Buenas tardes, Ana"_s;
        QTest::newRow("19:00") << 19 << u"Buenas noches, Ana"_s;
    }
    void saludo()
    {
        QFETCH(int, hora);
        QFETCH(QString, esperado);
        // Only the first word of the name is used, and the spaces before it are dropped: "  Ana
        // María" gives "Ana".
        QCOMPARE(Bienvenida::saludo(hora, Usuario {1, u"  Ana  María"_s, {}, {}}), esperado);
        // A blank name is treated like having no user: the greeting ends before the comma, so
        // "Buenos días, Ana" becomes "Buenos días".
        QCOMPARE(Bienvenida::saludo(hora, Usuario {1, u"   "_s, {}, {}}),
                 esperado.left(esperado.indexOf(u',')));
        QCOMPARE(Bienvenida::saludo(hora, std::nullopt), esperado.left(esperado.indexOf(u',')));
    }

    // An unknown count and a count of zero both leave just the date. One word takes the singular,
    // and 1234 is written without a thousands separator.
    void subtitulo_data()
    {
        QTest::addColumn<std::optional<qint64>>("palabras");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sin saber") << std::optional<qint64>() << u"Lunes, 2 de marzo"_s;
        QTest::newRow("ninguna") << std::optional<qint64>(0) << u"Lunes, 2 de marzo"_s;
        QTest::newRow("una") << std::optional<qint64>(1) << u"Lunes, 2 de marzo · 1 palabra hoy"_s;
        QTest::newRow("muchas") << std::optional<qint64>(1234)
                                << u"Lunes, 2 de marzo · 1234 palabras hoy"_s;
    }
    void subtitulo()
    {
        QFETCH(std::optional<qint64>, palabras);
        QFETCH(QString, esperado);
        QCOMPARE(Bienvenida::subtitulo(QDate(2026, 3, 2), palabras), esperado);
    }

    // Zero takes the plural; only 1 takes the singular.
    void pluralDeGuiones()
    {
        QCOMPARE(Plural::guiones(0), u"0 guiones"_s);
        QCOMPARE(Plural::guiones(1), u"1 guion"_s);
        QCOMPARE(Plural::guiones(1234), u"1234 guiones"_s);
    }

    // Ages are measured from 12:00 UTC on 1 March 2026. 26 February at 12:00 is exactly three days
    // earlier, and 15 March is 14 days later, which is given as two weeks.
    void fechaRelativa_data()
    {
        QTest::addColumn<std::optional<QString>>("texto");
        QTest::addColumn<QString>("idioma");
        QTest::addColumn<Fechas::Estilo>("estilo");
        QTest::addColumn<std::optional<QString>>("esperado");
        const auto n = Fechas::Estilo::numerico;
        const auto d = Fechas::Estilo::nombrado;
        using T = std::optional<QString>;
        QTest::newRow("sin texto") << T() << u"es"_s << n << T();
        // A text with a fraction of a second, or with a date but no time, gives no result, just
        // like a missing text.
        QTest::newRow("con fracción") << T(u"2026-02-26T12:00:00.500Z"_s) << u"es"_s << n << T();
        QTest::newRow("solo fecha") << T(u"2026-02-26"_s) << u"es"_s << n << T();
        QTest::newRow("tres días")
            << T(u"2026-02-26T12:00:00Z"_s) << u"es"_s << n << T(u"hace 3 días"_s);
        QTest::newRow("con desfase")
            << T(u"2026-03-01T13:00:00+02:00"_s) << u"es"_s << n << T(u"hace 1 hora"_s);
        // 28 February at 10:00 is 26 hours back, which counts as one day. The numeric style gives
        // "hace 1 día", while the named style turns the same age into "ayer".
        QTest::newRow("ayer numérico")
            << T(u"2026-02-28T10:00:00Z"_s) << u"es"_s << n << T(u"hace 1 día"_s);
        QTest::newRow("ayer") << T(u"2026-02-28T10:00:00Z"_s) << u"es"_s << d << T(u"ayer"_s);
        QTest::newRow("yesterday")
            << T(u"2026-02-28T10:00:00Z"_s) << u"en"_s << d << T(u"yesterday"_s);
        QTest::newRow("3 days ago")
            << T(u"2026-02-26T12:00:00Z"_s) << u"en"_s << n << T(u"3 days ago"_s);
        QTest::newRow("en dos semanas")
            << T(u"2026-03-15T12:00:00Z"_s) << u"es"_s << n << T(u"dentro de 2 semanas"_s);
    }
    void fechaRelativa()
    {
        QFETCH(std::optional<QString>, texto);
        QFETCH(QString, idioma);
        QFETCH(Fechas::Estilo, estilo);
        QFETCH(std::optional<QString>, esperado);
        // The reference time and the language are passed in, so neither the clock nor the language
        // setting affects the result.
        QCOMPARE(Fechas::relativa(texto, estilo, hace(0), idioma), esperado);
    }

    void valoresDelInicio()
    {
        QCOMPARE(SeccionInicio::todas().size(), 8);
        QCOMPARE(SeccionInicio::desdeCrudo(u"webCompartidos"_s),
                 std::optional(SeccionInicio(SeccionInicio::webCompartidos)));
        // Raw names are case-sensitive: a capital W is enough to give no section.
        QCOMPARE(SeccionInicio::desdeCrudo(u"WebMios"_s), std::nullopt);
        QCOMPARE(SeccionInicio(SeccionInicio::webMios).titulo(), u"Mis guiones"_s);
        QVERIFY(SeccionInicio(SeccionInicio::macPapelera).esPapelera());
        QVERIFY(!SeccionInicio(SeccionInicio::todos).esPapelera());
        QCOMPARE(Orden(Orden::editado).crudo(), u"Último editado"_s);
        QCOMPARE(Orden::desdeCrudo(u"Título"_s), std::optional(Orden(Orden::titulo)));
        const auto seccion = DestinoBarra::deSeccion(SeccionInicio::todos);
        const auto carpeta = DestinoBarra::deCarpeta(u"todos"_s);
        QVERIFY(!(seccion == carpeta));
        // The third element repeats the second, so two remain. This also needs the hash to agree
        // with the equality operator.
        QCOMPARE(QSet<DestinoBarra>({seccion, carpeta, DestinoBarra::deCarpeta(u"todos"_s)}).size(),
                 2);
        QCOMPARE(Marca::ambar(), QColor::fromRgbF(0.984f, 0.749f, 0.141f));
        QPalette paleta;
        // Gives Base a colour of its own, so the check shows that the card's colour comes from
        // that palette role.
        paleta.setColor(QPalette::Base, Qt::darkGray);
        QCOMPARE(Marca::tarjeta(paleta), QColor(Qt::darkGray));
    }
};

// The moc include goes after the class, because the code it brings in needs the full declaration.
REGISTRAR_PRUEBA(tst_ListasInicio)
#include "tst_ListasInicio.moc"
