/*
 * Checks that menu text in JSON turns into the expected trees of menus and entries, that shortcut
 * text turns into the expected key and modifiers, and that the functions which filter and look up
 * menus give the expected results. In the data-driven tests Qt Test runs the _data slot first,
 * then the slot of the same name once per row, which fetches the columns by name. Expected trees
 * are built by hand with small builders, never by the reader under test. The describir overloads
 * turn both sides of a comparison into JSON or text, with null for an unset field.
 */
#include "web/Comandos.h"
#include "web/MenuWeb.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

// addColumn and QFETCH carry values through Qt's metatype system. The macro specialises a Qt
// template, so these lines must stay at global scope, outside the anonymous namespace and ahead of
// the first use.
Q_DECLARE_METATYPE(QList<MenuWeb>)
Q_DECLARE_METATYPE(QList<ElementoMenuWeb>)
Q_DECLARE_METATYPE(std::optional<Atajo>)
Q_DECLARE_METATYPE(ElementoMenuWeb::Forma)

namespace {

using Forma = ElementoMenuWeb::Forma;

// Sets the id and the title and leaves the other fields as in a default entry. Callers add only
// what their case needs, because an unset field and one set to false compare as different.
ElementoMenuWeb orden(const QString &id, const QString &titulo)
{
    ElementoMenuWeb elemento;
    elemento.id = id;
    elemento.titulo = titulo;
    return elemento;
}

ElementoMenuWeb separador()
{
    ElementoMenuWeb elemento;
    elemento.separador = true;
    return elemento;
}

// The braces fill Atajo by position, and the four flags are all bool, so two swapped arguments
// would still compile. The order is command, shift, option, control: atajo(u"m"_s, true, false,
// true) is cmd+alt+m.
Atajo atajo(const QString &tecla, bool comando, bool mayusculas = false, bool opcion = false,
            bool control = false)
{
    return {tecla, comando, mayusculas, opcion, control};
}

// A readable form of the tree, so a failed comparison says where the trees part.
QJsonValue describir(const std::optional<Atajo> &a)
{
    if (!a)
        return QJsonValue::Null;
    // Modifiers come out in one fixed order whatever order the text had, so "alt+ctrl+shift+cmd+k"
    // reads as "cmd+shift+alt+ctrl+k". The arg overload with several arguments replaces all the
    // places in one pass, so a percent sign in a key is not taken for another place.
    return QStringLiteral("%1%2%3%4%5")
        .arg(a->comando ? u"cmd+" : u"", a->mayusculas ? u"shift+" : u"", a->opcion ? u"alt+" : u"",
             a->control ? u"ctrl+" : u"", a->tecla);
}

// Entries and lists of entries describe each other recursively, so the list overload has to be
// declared before the entry overload calls it.
QJsonArray describir(const QList<ElementoMenuWeb> &items);

// Null marks an unset field and keeps it apart from false and from an empty string. T must be a
// type that QJsonValue can be built from.
template<class T>
QJsonValue opcional(const std::optional<T> &valor)
{
    return valor ? QJsonValue(*valor) : QJsonValue::Null;
}

// The recursion goes down through items and stops at entries without a list. An entry whose list
// is set but empty gives [], while one with no list gives null.
QJsonObject describir(const ElementoMenuWeb &e)
{
    return {{"id", opcional(e.id)},
            {"titulo", opcional(e.titulo)},
            {"atajo", describir(e.atajo)},
            {"activo", opcional(e.activo)},
            {"marcado", opcional(e.marcado)},
            {"items", e.items ? QJsonValue(describir(*e.items)) : QJsonValue::Null},
            {"separador", opcional(e.separador)}};
}

QJsonArray describir(const QList<ElementoMenuWeb> &items)
{
    QJsonArray lista;
    for (const ElementoMenuWeb &e : items)
        lista.append(describir(e));
    return lista;
}

QByteArray describir(const QList<MenuWeb> &menus)
{
    QJsonArray lista;
    for (const MenuWeb &m : menus)
        lista.append(
            QJsonObject {{"id", m.id}, {"titulo", m.titulo}, {"items", describir(m.items)}});
    return QJsonDocument(lista).toJson(QJsonDocument::Indented);
}

// Answers empty bytes when the file cannot be opened, so callers must check: one verifies that the
// text is not empty, the other that three menus were read. The macro has to be a string literal,
// since it is joined to the rest of the path at compile time.
QByteArray fixture()
{
    QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/web/menus.json"));
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    return archivo.readAll();
}

// What the captured menus in tests/datos/web/menus.json mean, entry by entry.
QList<MenuWeb> arbolDelFixture()
{
    ElementoMenuWeb nuevaPestana
        = orden(u"menuArchivo:nuevoGuionEnPestana()"_s, u"Nuevo guion en pestaña"_s);
    nuevaPestana.atajo = atajo(u"t"_s, true);
    ElementoMenuWeb duplicar = orden(u"menuArchivo:duplicar()"_s, u"Duplicar"_s);
    duplicar.activo = true;
    ElementoMenuWeb pdf = orden(u"menuArchivo:exportar('pdf')"_s, u"PDF"_s);
    pdf.atajo = atajo(u"e"_s, true, true);
    ElementoMenuWeb fdx = orden(u"menuArchivo:exportar('fdx')"_s, u"Final Draft"_s);
    fdx.activo = false;
    ElementoMenuWeb exportar = orden(u"menuArchivo:exportar()"_s, u"Exportar"_s);
    exportar.items = QList {pdf, fdx};
    // A separator keeps the title it came with, and the plain separator after it stays too:
    // reading neither drops fields nor merges neighbouring separators.
    ElementoMenuWeb separadorTitulado = separador();
    separadorTitulado.titulo = u"no se ve"_s;
    ElementoMenuWeb salir = orden(u"menuArchivo:salir()"_s, u"Salir"_s);
    salir.atajo = atajo(u"q"_s, true);
    const MenuWeb archivo {
        u"menuArchivo"_s,
        u"Archivo"_s,
        {nuevaPestana, separador(), duplicar, exportar, separadorTitulado, separador(), salir}};

    ElementoMenuWeb deshacer = orden(u"menuEdicion:deshacer()"_s, u"Deshacer"_s);
    deshacer.atajo = atajo(u"z"_s, true);
    ElementoMenuWeb rehacer = orden(u"menuEdicion:rehacer()"_s, u"Rehacer"_s);
    rehacer.atajo = atajo(u"z"_s, true, true);
    const MenuWeb edicion {u"menuEdicion"_s, u"Edición"_s, {deshacer, rehacer}};

    ElementoMenuWeb regla = orden(u"menuVer:regla()"_s, u"Regla"_s);
    regla.marcado = true;
    ElementoMenuWeb minutos = orden(u"menuVer:minutos()"_s, u"Minutos"_s);
    minutos.marcado = false;
    minutos.atajo = atajo(u"m"_s, true, false, true);
    ElementoMenuWeb zoom;
    zoom.titulo = u"Zoom"_s;
    // A list that is set but empty, which is not the same as no list: the entry must still come
    // out of the reading as one that has items.
    zoom.items = QList<ElementoMenuWeb>();
    zoom.activo = false;
    ElementoMenuWeb dentro;
    dentro.titulo = u"Dentro"_s;
    // Both marcado and items are kept as read. Which of them decides what the entry is gets
    // settled later, by forma().
    ElementoMenuWeb ambos;
    ambos.titulo = u"Marcado y submenú"_s;
    ambos.marcado = true;
    ambos.items = QList {dentro};
    ElementoMenuWeb pantalla = orden(u"menuVer:f5()"_s, u"Pantalla"_s);
    pantalla.atajo = atajo(u"f5"_s, true);
    // The last three entries carry no shortcut: the two titled as numeric and broken are expected
    // to survive without one, and the final entry has no field set at all.
    const MenuWeb ver {u"menuVer"_s,
                       u"Ver"_s,
                       {regla, minutos, zoom, ambos, pantalla,
                        orden(u"menuVer:numero()"_s, u"Atajo numérico"_s),
                        orden(u"menuVer:roto()"_s, u"Atajo roto"_s), ElementoMenuWeb()}};
    return {archivo, edicion, ver};
}

} // namespace

// The web app's menu model: the strict reading of the page's menus text, the shortcut grammar,
// and the pure choices the menu bar makes over the menus.
class tst_MenuWeb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void laListaDeMenus_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QList<MenuWeb>>("esperado");

        const QByteArray capturado = fixture();
        // A failed check leaves the slot here, so a missing file is reported as such and not as a
        // difference between trees.
        QVERIFY(!capturado.isEmpty());
        QTest::newRow("menús capturados") << capturado << arbolDelFixture();
        QTest::newRow("lista vacía") << "[]"_ba << QList<MenuWeb>();
        // One bad menu empties the whole result: the first menu here is valid and is still not
        // returned. The result for rejected text is therefore the same as for a valid "[]".
        QTest::newRow("menú sin título")
            << R"([{"id":"a","titulo":"A","items":[]},{"id":"b","items":[]}])"_ba
            << QList<MenuWeb>();
        QTest::newRow("menú sin id") << R"([{"titulo":"A","items":[]}])"_ba << QList<MenuWeb>();
        QTest::newRow("menú sin items") << R"([{"id":"a","titulo":"A"}])"_ba << QList<MenuWeb>();
        QTest::newRow("título nulo")
            << R"([{"id":"a","titulo":null,"items":[]}])"_ba << QList<MenuWeb>();
        QTest::newRow("activo no booleano")
            << R"([{"id":"a","titulo":"A","items":[{"titulo":"x","activo":"sí"}]}])"_ba
            << QList<MenuWeb>();
        QTest::newRow("items de una entrada no es lista")
            << R"([{"id":"a","titulo":"A","items":[{"titulo":"x","items":{}}]}])"_ba
            << QList<MenuWeb>();
        // The wrong type sits two levels down, an id of 7 in a nested entry, and still discards
        // every menu.
        QTest::newRow("entrada anidada rota")
            << R"([{"id":"a","titulo":"A","items":[{"items":[{"id":7}]}]}])"_ba << QList<MenuWeb>();
        QTest::newRow("entrada que no es objeto")
            << R"([{"id":"a","titulo":"A","items":["x"]}])"_ba << QList<MenuWeb>();
        QTest::newRow("no es JSON") << "[{"_ba << QList<MenuWeb>();
        QTest::newRow("un objeto en lugar de lista")
            << R"({"id":"a","titulo":"A","items":[]})"_ba << QList<MenuWeb>();

        // A shortcut is the exception to the strict reading: a number or text such as "cmd+" costs
        // the entry only its shortcut, and the entry and its menu stay.
        ElementoMenuWeb sinAtajo = orden(u"x"_s, u"X"_s);
        QTest::newRow("atajo numérico")
            << R"([{"id":"a","titulo":"A","items":[{"id":"x","titulo":"X","atajo":5}]}])"_ba
            << QList<MenuWeb> {{u"a"_s, u"A"_s, {sinAtajo}}};
        QTest::newRow("atajo que no se entiende")
            << R"([{"id":"a","titulo":"A","items":[{"id":"x","titulo":"X","atajo":"cmd+"}]}])"_ba
            << QList<MenuWeb> {{u"a"_s, u"A"_s, {sinAtajo}}};
    }
    void laListaDeMenus()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QList<MenuWeb>, esperado);
        const QList<MenuWeb> menus = MenuWeb::lista(texto);
        // The readable form is compared first because QCOMPARE leaves the function at the first
        // failure. The comparison of the values themselves comes second, as its failure would say
        // less.
        QCOMPARE(describir(menus), describir(esperado));
        QCOMPARE(menus, esperado);
    }

    // What an entry is follows its fields in a fixed order of precedence.
    void laFormaDeUnaEntrada_data()
    {
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<Forma>("forma");
        // The rows fix the order: separador when true, then items, then marcado, otherwise orden.
        // A false separador is passed over, but a false marcado still makes a casilla, and an
        // empty items list still makes a submenu.
        QTest::newRow("sólo separador") << R"({"separador":true})"_ba << Forma::separador;
        QTest::newRow("separador con título")
            << R"({"separador":true,"titulo":"T","id":"x"})"_ba << Forma::separador;
        QTest::newRow("separador falso")
            << R"({"separador":false,"titulo":"T"})"_ba << Forma::orden;
        QTest::newRow("items y marcado")
            << R"({"titulo":"T","items":[],"marcado":true})"_ba << Forma::submenu;
        QTest::newRow("marcado falso") << R"({"titulo":"T","marcado":false})"_ba << Forma::casilla;
        QTest::newRow("orden") << R"({"titulo":"T","id":"x"})"_ba << Forma::orden;
    }
    void laFormaDeUnaEntrada()
    {
        QFETCH(QByteArray, entrada);
        QFETCH(Forma, forma);
        const QByteArray texto = R"([{"id":"m","titulo":"M","items":[)" + entrada + "]}]";
        const QList<MenuWeb> menus = MenuWeb::lista(texto);
        // Rejected text gives an empty list, and calling first() on one is not allowed, so both
        // sizes are checked before the entry is reached.
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus.first().items.size(), 1);
        QCOMPARE(menus.first().items.first().forma(), forma);
    }

    void elTextoDeUnAtajo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<Atajo>>("esperado");
        // Text is split into modifiers and a final key: case is ignored, order is free and a
        // repeated modifier counts once.
        QTest::newRow("cmd+shift+z")
            << u"cmd+shift+z"_s << std::optional(atajo(u"z"_s, true, true));
        QTest::newRow("mayúsculas") << u"CMD+Shift+Z"_s << std::optional(atajo(u"z"_s, true, true));
        QTest::newRow("modificador repetido")
            << u"cmd+cmd+z"_s << std::optional(atajo(u"z"_s, true));
        QTest::newRow("ctrl+alt+s")
            << u"ctrl+alt+s"_s << std::optional(atajo(u"s"_s, false, false, true, true));
        QTest::newRow("los cuatro en otro orden")
            << u"alt+ctrl+shift+cmd+k"_s << std::optional(atajo(u"k"_s, true, true, true, true));
        QTest::newRow("nombre de tecla")
            << u"cmd+enter"_s << std::optional(atajo(u"enter"_s, true));
        QTest::newRow("punto y coma")
            << u"cmd+shift+;"_s << std::optional(atajo(u";"_s, true, true));
        // From here on the rows yield no shortcut: a key needs at least one modifier, "+" cannot
        // be the key, and "meta" is not a known modifier.
        QTest::newRow("sólo una tecla") << u"z"_s << std::optional<Atajo>();
        QTest::newRow("termina en +") << u"cmd+"_s << std::optional<Atajo>();
        QTest::newRow("cmd++") << u"cmd++"_s << std::optional<Atajo>();
        QTest::newRow("meta") << u"meta+z"_s << std::optional<Atajo>();
        QTest::newRow("sólo +") << u"+"_s << std::optional<Atajo>();
        QTest::newRow("vacío") << QString() << std::optional<Atajo>();
    }
    void elTextoDeUnAtajo()
    {
        QFETCH(QString, texto);
        QFETCH(std::optional<Atajo>, esperado);
        const std::optional<Atajo> leido = Atajo::desdeTexto(texto);
        QCOMPARE(describir(leido), describir(esperado));
        QCOMPARE(leido, esperado);
    }

    // The shortcut's decoding error says what it could not read and where.
    void unAtajoQueNoSeEntiendeEsUnErrorDeDatos()
    {
        // QFAIL is reached only if desdeJson returns without throwing. The path passed in must
        // come back unchanged in the error, so that the caller's position in the document is not
        // lost.
        try {
            Atajo::desdeJson(u"cmd+"_s, u"[0].items[3].atajo"_s);
            QFAIL("no falló");
        } catch (const ErrorDatosCorruptos &error) {
            QCOMPARE(error.descripcion(), u"Atajo: cmd+"_s);
            QCOMPARE(error.ruta(), u"[0].items[3].atajo"_s);
        }
        try {
            Atajo::desdeJson(5, u"atajo"_s);
            QFAIL("no falló");
        } catch (const ErrorDatosCorruptos &error) {
            QCOMPARE(error.ruta(), u"atajo"_s);
        }
        QCOMPARE(Atajo::desdeJson(u"Cmd+P"_s, u"atajo"_s), atajo(u"p"_s, true));
    }

    void lasEntradasDeArchivoSinRepetidos_data()
    {
        QTest::addColumn<QList<ElementoMenuWeb>>("items");
        QTest::addColumn<QList<ElementoMenuWeb>>("esperado");
        const ElementoMenuWeb nueva = orden(u"menuArchivo:nuevoGuionEnPestana()"_s, u"Nueva"_s);
        const ElementoMenuWeb salir = orden(u"menuArchivo:salir()"_s, u"Salir"_s);
        const ElementoMenuWeb x = orden(u"menuArchivo:x()"_s, u"X"_s);
        const ElementoMenuWeb y = orden(u"menuArchivo:y()"_s, u"Y"_s);
        ElementoMenuWeb sinId;
        sinId.titulo = u"Sin id"_s;
        // Taking out nueva and salir leaves two separators, x, two separators and y. The leading
        // pair then goes and the middle pair becomes one, which gives x, separator, y.
        QTest::newRow("repetidos y separadores")
            << QList {separador(), nueva, separador(), x, separador(), separador(), y, salir}
            << QList {x, separador(), y};
        QTest::newRow("sólo los repetidos")
            << QList {nueva, separador(), salir} << QList<ElementoMenuWeb>();
        // An entry without an id cannot match a repeated one, so it has to be kept.
        QTest::newRow("una entrada sin id se queda") << QList {sinId, salir} << QList {sinId};
        QTest::newRow("vacía") << QList<ElementoMenuWeb>() << QList<ElementoMenuWeb>();
    }
    void lasEntradasDeArchivoSinRepetidos()
    {
        QFETCH(QList<ElementoMenuWeb>, items);
        QFETCH(QList<ElementoMenuWeb>, esperado);
        QCOMPARE(describir(Comandos::sinRepetidos(items)), describir(esperado));
    }

    void losSeparadoresSueltos_data()
    {
        QTest::addColumn<QList<ElementoMenuWeb>>("items");
        QTest::addColumn<QList<ElementoMenuWeb>>("esperado");
        const ElementoMenuWeb a = orden(u"a"_s, u"A"_s);
        const ElementoMenuWeb b = orden(u"b"_s, u"B"_s);
        ElementoMenuWeb sub = orden(u"s"_s, u"S"_s);
        // The submenu has separators at both ends on purpose: the last row expects them untouched,
        // since only the list passed in is tidied.
        sub.items = QList {separador(), a, separador()};
        QTest::newRow("al principio y al final")
            << QList {separador(), a, separador()} << QList {a};
        QTest::newRow("una racha")
            << QList {a, separador(), separador(), separador(), b} << QList {a, separador(), b};
        QTest::newRow("sólo separadores")
            << QList {separador(), separador()} << QList<ElementoMenuWeb>();
        QTest::newRow("dentro de un submenú no se tocan")
            << QList {sub, separador()} << QList {sub};
    }
    void losSeparadoresSueltos()
    {
        QFETCH(QList<ElementoMenuWeb>, items);
        QFETCH(QList<ElementoMenuWeb>, esperado);
        QCOMPARE(describir(sinSeparadoresSueltos(items)), describir(esperado));
    }

    // File and Edit go into the bar's own menus; every other web menu is a menu of its own.
    void losMenusPropiosYPorId()
    {
        const QList<MenuWeb> menus = MenuWeb::lista(fixture());
        QCOMPARE(menus.size(), 3);
        const QList<MenuWeb> propios = Comandos::propios(menus);
        QCOMPARE(propios.size(), 1);
        QCOMPARE(propios.first().id, u"menuVer"_s);
        QCOMPARE(Comandos::menu(menus, u"menuEdicion"), std::optional(menus.at(1)));
        // Ids are matched with case, so "menuedicion" finds nothing.
        QCOMPARE(Comandos::menu(menus, u"menuedicion"), std::optional<MenuWeb>());
        QCOMPARE(Comandos::menu({}, u"menuArchivo"), std::optional<MenuWeb>());
        QVERIFY(Comandos::propios({}).isEmpty());

        // The first of two menus with one id wins.
        QList<MenuWeb> dobles = menus;
        // The duplicate goes at the end of a copy, so the lookup must answer with the earlier
        // menu, titled "Edición", and not with "Otra".
        dobles.append({u"menuEdicion"_s, u"Otra"_s, {}});
        QCOMPARE(Comandos::menu(dobles, u"menuEdicion")->titulo, u"Edición"_s);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_MenuWeb)

#include "tst_MenuWeb.moc"
