#include "lectores/LectorFountain.h"
#include "sesion/ConfiguracionGuion.h"
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

using Continuacion = Paginacion::Continuacion;
using Posiciones = QList<QPair<int, qreal>>; // line index → top of its paragraph

constexpr qreal P = 828;

QString idDe(int indice)
{
    return QStringLiteral("e%1").arg(indice, 8, 10, QLatin1Char('0'));
}

// Words of five characters with their space: 12 fill an action line, 7 a dialogue line and 5
// a dual-dialogue column, so the number of lines of a paragraph is known.
QString palabras(int cuantas)
{
    QStringList lista;
    for (int i = 0; i < cuantas; ++i)
        lista.append(QStringLiteral("abcd"));
    return lista.join(u' ');
}

// A script built line by line; each line's id is its index.
class Guion
{
public:
    Guion &linea(const QString &tipo, const QString &texto, const QJsonObject &resto = {})
    {
        renglones_.append(
            Renglon(idDe(int(renglones_.size())), tipo, {Tramo {texto, {}}}, {}, resto));
        return *this;
    }
    Guion &acciones(int cuantas, int lineas = 1)
    {
        for (int i = 0; i < cuantas; ++i)
            linea(QStringLiteral("action"),
                  lineas == 1 ? QStringLiteral("Pasa algo.") : palabras(12 * (lineas - 1) + 2));
        return *this;
    }
    Guion &personaje(const QString &nombre) { return linea(QStringLiteral("character"), nombre); }
    Guion &dialogo(int lineas) { return linea(QStringLiteral("dialogue"), palabras(7 * lineas)); }
    Guion &negritaAlFinal()
    {
        renglones_.last().tramos.append(Tramo {
            QStringLiteral(" fin"), {{QStringLiteral("font-weight"), QStringLiteral("bold")}}});
        return *this;
    }
    QList<Renglon> renglones() const { return renglones_; }

private:
    QList<Renglon> renglones_;
};

QJsonObject dual(const QString &lado)
{
    return {{QStringLiteral("grupoDialogoDual"), QStringLiteral("g1")},
            {QStringLiteral("ladoDialogoDual"), lado}};
}

QJsonObject forzado()
{
    return {{QStringLiteral("saltoPaginaForzado"), true}};
}

QTextBlock bloque(VistaGuion &vista, int indice)
{
    return vista.documento()->findBlockByNumber(indice);
}

// Lines keep their place inside a paragraph in 1/64 pt.
bool cerca(qreal a, qreal b)
{
    return std::abs(a - b) < 0.02;
}

// What pagination publishes is where the layout really puts the paragraphs (a dual-dialogue
// block publishes its top for all of its paragraphs).
void comprobarDisposicion(VistaGuion &vista)
{
    QVERIFY(vista.paginasEnOrden());
    QSet<QString> vistos;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next()) {
        const QString id = b.blockFormat().property(EstiloGuion::renglonId).toString();
        if (!vista.posiciones().contains(id) || vistos.contains(id))
            continue;
        vistos.insert(id);
        // Both names of a dual block stand side by side at its top; their speeches run below.
        if (!vista.disposicion()->ajuste(b).columna.isEmpty()
            && b.blockFormat().property(EstiloGuion::renglonTipo).toString() != u"character")
            continue;
        QVERIFY2(
            qFuzzyCompare(vista.disposicion()->arriba(b) + 1, vista.posiciones().value(id) + 1),
            qPrintable(id));
        QCOMPARE(vista.inicios().value(id), b.position());
    }
}

const QString mas = QStringLiteral("(MORE)");

// The laid-out lines of the flow (dual columns left out), top to bottom, with their types.
struct LineaPuesta
{
    qreal arriba = 0;
    QString tipo;
};

QList<LineaPuesta> lineasPuestas(VistaGuion &vista)
{
    vista.disposicion()->asegurar();
    QList<LineaPuesta> lineas;
    for (QTextBlock b = vista.documento()->begin(); b.isValid(); b = b.next()) {
        if (!b.isVisible() || !vista.disposicion()->ajuste(b).columna.isEmpty() || b.length() <= 1)
            continue;
        const QString tipo = b.blockFormat().property(EstiloGuion::renglonTipo).toString();
        const QTextLayout *capa = b.layout();
        for (int i = 0; i < capa->lineCount(); ++i)
            lineas.append({capa->position().y() + capa->lineAt(i).y(), tipo});
    }
    std::stable_sort(lineas.begin(), lineas.end(), [](const LineaPuesta &a, const LineaPuesta &b) {
        return a.arriba < b.arriba;
    });
    return lineas;
}

int hojaDe(qreal y)
{
    return int(std::floor((y + 1) / P));
}

// How a sheet may end and the next one begin around a continued speech: "(MORE)" follows a line
// of speech, never a name or a parenthetical alone; the continued name is one full line above
// the first line of its sheet and carries the label once; no sheet ends with a name.
void comprobarCortes(VistaGuion &vista, const QString &contd = QStringLiteral("(CONT'D)"))
{
    const QList<LineaPuesta> lineas = lineasPuestas(vista);
    for (const Continuacion &etiqueta : vista.continuaciones()) {
        const int hoja = hojaDe(etiqueta.y);
        if (etiqueta.tipo == u"parenthetical") {
            const LineaPuesta *encima = nullptr;
            for (const LineaPuesta &linea : lineas) {
                if (hojaDe(linea.arriba) == hoja && linea.arriba < etiqueta.y)
                    encima = &linea;
            }
            QVERIFY2(encima, qPrintable(QStringLiteral("(MORE) solo en %1").arg(etiqueta.y)));
            QVERIFY2(encima->tipo == u"dialogue",
                     qPrintable(
                         QStringLiteral("(MORE) en %1 bajo %2").arg(etiqueta.y).arg(encima->tipo)));
            QVERIFY(encima->arriba + EstiloGuion::altoRenglon <= etiqueta.y + 0.02);
            continue;
        }
        QVERIFY2(etiqueta.texto.count(contd, Qt::CaseInsensitive) <= 1, qPrintable(etiqueta.texto));
        const LineaPuesta *debajo = nullptr;
        for (const LineaPuesta &linea : lineas) {
            if (linea.arriba >= etiqueta.y - 0.02) {
                debajo = &linea;
                break;
            }
        }
        QVERIFY2(debajo, qPrintable(etiqueta.texto));
        QVERIFY2(std::abs(debajo->arriba - (etiqueta.y + EstiloGuion::altoRenglon)) < 0.02,
                 qPrintable(QStringLiteral("%1 en %2, la línea en %3")
                                .arg(etiqueta.texto)
                                .arg(etiqueta.y)
                                .arg(debajo->arriba)));
        QVERIFY(debajo->tipo == u"dialogue" || debajo->tipo == u"parenthetical");
    }
    for (qsizetype i = 0; i + 1 < lineas.size(); ++i) {
        if (hojaDe(lineas.at(i).arriba) != hojaDe(lineas.at(i + 1).arriba))
            QVERIFY2(lineas.at(i).tipo != u"character",
                     qPrintable(QStringLiteral("nombre al pie en %1").arg(lineas.at(i).arriba)));
    }
}

// A Fountain file of the test data as the lines the view shows.
QList<Renglon> renglonesDeFountain(const QString &ruta)
{
    QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/") + ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    QList<Renglon> renglones;
    for (const QJsonValue &valor : LectorFountain::leer(archivo.readAll())) {
        const QJsonObject elemento = valor.toObject();
        renglones.append(Renglon(idDe(int(renglones.size())), elemento.value("tipo").toString(),
                                 {Tramo {elemento.value("texto").toString(), {}}}));
    }
    return renglones;
}

} // namespace

class tst_Paginacion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings().remove(QStringLiteral("modoNoche"));
    }

    void paginacionDeReferencia_data()
    {
        QTest::addColumn<QList<Renglon>>("renglones");
        QTest::addColumn<QJsonObject>("ajustes"); // the script settings
        QTest::addColumn<int>("hojas");
        QTest::addColumn<Posiciones>("posiciones");
        QTest::addColumn<QList<Continuacion>>("continuaciones");

        const QJsonObject normales;
        // 25 one-line actions fill a sheet: 13.8 + 24 × 25.8 = 633.
        QTest::newRow("acción larga")
            << Guion().acciones(60).renglones() << normales << 3
            << Posiciones {{0, 0}, {24, 633 - 13.8}, {25, P}, {26, P + 25.8}, {50, 2 * P}}
            << QList<Continuacion> {};
        // 12 three-line actions: 41.4 + 11 × 53.4 = 628.8.
        QTest::newRow("acción de tres líneas")
            << Guion().acciones(30, 3).renglones() << normales << 3
            << Posiciones {{11, 628.8 - 41.4}, {12, P}, {24, 2 * P}} << QList<Continuacion> {};

        // The speech starts at 529.8; room 648 − 529.8 − 13.8 − 10 = 94.4 keeps 6 lines, so the
        // split is at 612.6 and the rest starts one line under the next sheet's top.
        const QList<Renglon> discurso = Guion()
                                            .acciones(20)
                                            .personaje(QStringLiteral("marta"))
                                            .dialogo(20)
                                            .acciones(1)
                                            .renglones();
        const qreal resto = 20 * 13.8 + 13.8 - 6 * 13.8;
        QTest::newRow("discurso largo")
            << discurso << normales << 2
            << Posiciones {{20, 516}, {21, 529.8}, {22, P + resto + 12}}
            << QList<Continuacion> {
                   {612.6, QStringLiteral("parenthetical"), mas},
                   {P, QStringLiteral("character"), QStringLiteral("MARTA (CONT'D)")}};
        // Without "(MORE)" one more line fits.
        QTest::newRow("discurso largo sin (MORE)")
            << discurso << QJsonObject {{QStringLiteral("continuacion_mas_activa"), false}} << 2
            << Posiciones {{21, 529.8}, {22, P + 20 * 13.8 + 13.8 - 7 * 13.8 + 12}}
            << QList<Continuacion> {
                   {P, QStringLiteral("character"), QStringLiteral("MARTA (CONT'D)")}};
        QTest::newRow("discurso largo sin (CONT'D)")
            << discurso << QJsonObject {{QStringLiteral("continuacion_contd_activa"), false}} << 2
            << Posiciones {{21, 529.8}, {22, P + resto + 12}}
            << QList<Continuacion> {{612.6, QStringLiteral("parenthetical"), mas},
                                    {P, QStringLiteral("character"), QStringLiteral("MARTA")}};
        QTest::newRow("discurso largo con etiquetas propias")
            << discurso
            << QJsonObject {{QStringLiteral("continuacion_mas_texto"), QStringLiteral(" (SIGUE) ")},
                            {QStringLiteral("continuacion_contd_texto"), QStringLiteral("(CONT.)")}}
            << 2 << Posiciones {{22, P + resto + 12}}
            << QList<Continuacion> {
                   {612.6, QStringLiteral("parenthetical"), QStringLiteral("(SIGUE)")},
                   {P, QStringLiteral("character"), QStringLiteral("MARTA (CONT.)")}};

        // A formatted speech is not split: it goes whole to the next sheet, and its name and
        // parenthetical with it, for nothing of it stays above.
        QTest::newRow("discurso con formato")
            << Guion()
                   .acciones(20)
                   .personaje(QStringLiteral("marta"))
                   .linea(QStringLiteral("parenthetical"), QStringLiteral("(bajo)"))
                   .dialogo(20)
                   .negritaAlFinal()
                   .renglones()
            << normales << 2 << Posiciones {{19, 490.2}, {20, P}, {21, P + 13.8}, {22, P + 27.6}}
            << QList<Continuacion> {};
        // The name at 607.2 and its parenthetical at 621 fit, but not one line of the speech
        // under them and "(MORE)": all three open the next sheet.
        QTest::newRow("nombre y acotación van con el discurso")
            << Guion()
                   .acciones(23)
                   .personaje(QStringLiteral("nuria"))
                   .linea(QStringLiteral("parenthetical"), QStringLiteral("(quietly)"))
                   .dialogo(3)
                   .acciones(1)
                   .renglones()
            << normales << 2
            << Posiciones {{22, 567.6}, {23, P}, {24, P + 13.8}, {25, P + 27.6}, {26, P + 81}}
            << QList<Continuacion> {};
        // A scene heading right above the name goes with them.
        QTest::newRow("encabezado, nombre y acotación van con el discurso")
            << Guion()
                   .acciones(22)
                   .linea(QStringLiteral("scene_heading"), QStringLiteral("int. bar - noche"))
                   .personaje(QStringLiteral("nuria"))
                   .linea(QStringLiteral("parenthetical"), QStringLiteral("(quietly)"))
                   .dialogo(3)
                   .renglones()
            << normales << 2
            << Posiciones {{21, 541.8}, {22, P}, {23, P + 25.8}, {24, P + 39.6}, {25, P + 53.4}}
            << QList<Continuacion> {};
        // Inside a speech, a parenthetical before a part that cannot be split goes with it:
        // "(MORE)" stays under the last line of speech.
        QTest::newRow("acotación en medio va con su parte")
            << Guion()
                   .acciones(20)
                   .personaje(QStringLiteral("marta"))
                   .dialogo(6)
                   .linea(QStringLiteral("parenthetical"), QStringLiteral("(bajo)"))
                   .dialogo(20)
                   .negritaAlFinal()
                   .renglones()
            << normales << 2 << Posiciones {{21, 529.8}, {22, P + 13.8}, {23, P + 27.6}}
            << QList<Continuacion> {
                   {612.6, QStringLiteral("parenthetical"), mas},
                   {P, QStringLiteral("character"), QStringLiteral("MARTA (CONT'D)")}};
        // A name typed as already continued keeps its one label.
        QTest::newRow("nombre ya continuado")
            << Guion()
                   .acciones(20)
                   .personaje(QStringLiteral("ana (cont'd)"))
                   .dialogo(20)
                   .renglones()
            << normales << 2 << Posiciones {{21, 529.8}}
            << QList<Continuacion> {
                   {612.6, QStringLiteral("parenthetical"), mas},
                   {P, QStringLiteral("character"), QStringLiteral("ANA (CONT'D)")}};
        // Right after its character, an unsplittable speech takes the character along.
        QTest::newRow("discurso con formato tras su personaje")
            << Guion()
                   .acciones(20)
                   .personaje(QStringLiteral("marta"))
                   .dialogo(20)
                   .negritaAlFinal()
                   .renglones()
            << normales << 2 << Posiciones {{20, P}, {21, P + 13.8}} << QList<Continuacion> {};

        // The parenthetical fits at 646.8 but leaves no room for the speech's first line: it
        // goes to the next sheet, and its character with it.
        QTest::newRow("paréntesis al pie")
            << Guion()
                   .acciones(24)
                   .personaje(QStringLiteral("marta"))
                   .linea(QStringLiteral("parenthetical"), QStringLiteral("(bajo)"))
                   .dialogo(1)
                   .renglones()
            << normales << 2 << Posiciones {{23, 593.4}, {24, P}, {25, P + 13.8}, {26, P + 27.6}}
            << QList<Continuacion> {};

        QTest::newRow("salto forzado")
            << Guion()
                   .linea(QStringLiteral("action"), QStringLiteral("Uno."), forzado())
                   .acciones(1)
                   .linea(QStringLiteral("action"), QStringLiteral("Tres."), forzado())
                   .acciones(1)
                   .renglones()
            << normales << 2 << Posiciones {{0, 0}, {1, 25.8}, {2, P}, {3, P + 25.8}}
            << QList<Continuacion> {};

        // A heading at 633 would leave no room for its action's first line.
        QTest::newRow("encabezado al pie")
            << Guion()
                   .acciones(24)
                   .linea(QStringLiteral("scene_heading"), QStringLiteral("int. casa - dia"))
                   .acciones(1)
                   .renglones()
            << normales << 2 << Posiciones {{24, P}, {25, P + 25.8}} << QList<Continuacion> {};
        // A heading that fits goes along with an action that does not.
        QTest::newRow("encabezado con acción que no cabe")
            << Guion()
                   .acciones(23)
                   .linea(QStringLiteral("scene_heading"), QStringLiteral("int. casa - dia"))
                   .acciones(1, 3)
                   .renglones()
            << normales << 2 << Posiciones {{22, 567.6}, {23, P}, {24, P + 25.8}}
            << QList<Continuacion> {};

        // The heading has just gone to the top of the next sheet for want of room; the tall
        // action after it cannot join it there, and the heading stays where it is.
        QTest::newRow("encabezado ya arriba con acción que no cabe")
            << Guion()
                   .acciones(24)
                   .linea(QStringLiteral("scene_heading"), QStringLiteral("int. casa - dia"))
                   .acciones(1, 46)
                   .renglones()
            << normales << 3 << Posiciones {{23, 593.4}, {24, P}, {25, 2 * P}}
            << QList<Continuacion> {};

        // The block needs 12 + 55.2 from 607.2: it moves whole, both columns at the top.
        QTest::newRow("diálogo dual nunca se parte")
            << Guion()
                   .acciones(24)
                   .linea(QStringLiteral("character"), QStringLiteral("ana"),
                          dual(QStringLiteral("izquierda")))
                   .linea(QStringLiteral("dialogue"), palabras(15),
                          dual(QStringLiteral("izquierda")))
                   .linea(QStringLiteral("character"), QStringLiteral("luis"),
                          dual(QStringLiteral("derecha")))
                   .linea(QStringLiteral("dialogue"), palabras(2), dual(QStringLiteral("derecha")))
                   .acciones(1)
                   .renglones()
            << normales << 2 << Posiciones {{24, P}, {25, P}, {26, P}, {27, P}, {28, P + 55.2 + 12}}
            << QList<Continuacion> {};
        // A block that fits stays, both columns side by side under the action before it.
        QTest::newRow("diálogo dual que cabe")
            << Guion()
                   .acciones(2)
                   .linea(QStringLiteral("character"), QStringLiteral("ana"),
                          dual(QStringLiteral("izquierda")))
                   .linea(QStringLiteral("dialogue"), palabras(15),
                          dual(QStringLiteral("izquierda")))
                   .linea(QStringLiteral("character"), QStringLiteral("luis"),
                          dual(QStringLiteral("derecha")))
                   .linea(QStringLiteral("dialogue"), palabras(2), dual(QStringLiteral("derecha")))
                   .acciones(1)
                   .renglones()
            << normales << 1
            << Posiciones {{2, 51.6}, {3, 51.6}, {4, 51.6}, {5, 51.6}, {6, 51.6 + 55.2 + 12}}
            << QList<Continuacion> {};
        QJsonObject dualForzado = dual(QStringLiteral("izquierda"));
        dualForzado.insert(QStringLiteral("saltoPaginaForzado"), true);
        QTest::newRow("diálogo dual con salto forzado")
            << Guion()
                   .acciones(2)
                   .linea(QStringLiteral("character"), QStringLiteral("ana"), dualForzado)
                   .linea(QStringLiteral("dialogue"), palabras(15),
                          dual(QStringLiteral("izquierda")))
                   .linea(QStringLiteral("character"), QStringLiteral("luis"),
                          dual(QStringLiteral("derecha")))
                   .linea(QStringLiteral("dialogue"), palabras(2), dual(QStringLiteral("derecha")))
                   .renglones()
            << normales << 2 << Posiciones {{1, 25.8}, {2, P}, {4, P}} << QList<Continuacion> {};
        // A forced break where a sheet starts anyway changes nothing.
        QTest::newRow("salto forzado al principio de una hoja")
            << Guion()
                   .acciones(25)
                   .linea(QStringLiteral("action"), QStringLiteral("Otra."), forzado())
                   .acciones(1)
                   .renglones()
            << normales << 2 << Posiciones {{25, P}, {26, P + 25.8}} << QList<Continuacion> {};
    }

    void paginacionDeReferencia()
    {
        QFETCH(QList<Renglon>, renglones);
        QFETCH(QJsonObject, ajustes);
        QFETCH(int, hojas);
        QFETCH(Posiciones, posiciones);
        QFETCH(QList<Continuacion>, continuaciones);

        VistaGuion vista;
        vista.ponerConfiguracion(ConfiguracionGuion(ajustes));
        vista.mostrar(renglones);
        QCOMPARE(vista.repaginar(), hojas);
        for (const auto &[indice, y] : posiciones)
            QCOMPARE(vista.posiciones().value(idDe(indice), -1), y);
        QCOMPARE(vista.continuaciones().size(), continuaciones.size());
        for (qsizetype i = 0; i < continuaciones.size(); ++i) {
            const Continuacion &hecha = vista.continuaciones().at(i);
            const Continuacion &esperada = continuaciones.at(i);
            QCOMPARE(hecha.y, esperada.y);
            QCOMPARE(hecha.tipo, esperada.tipo);
            QCOMPARE(hecha.texto, esperada.texto);
        }
        comprobarDisposicion(vista);
        comprobarCortes(vista);
        QCOMPARE(vista.disposicion()->pageCount(), hojas);
        // A second run finds everything in place and changes nothing.
        const QList<Continuacion> antes = vista.continuaciones();
        const auto posicionesAntes = vista.posiciones();
        QCOMPARE(vista.repaginar(), hojas);
        QCOMPARE(vista.continuaciones(), antes);
        QCOMPARE(vista.posiciones(), posicionesAntes);
    }

    void discursoPartidoSigueBajoElNombre()
    {
        VistaGuion vista;
        vista.mostrar(Guion()
                          .acciones(20)
                          .personaje(QStringLiteral("marta"))
                          .dialogo(20)
                          .acciones(1)
                          .renglones());
        vista.repaginar();
        const QTextBlock habla = bloque(vista, 21);
        // Six lines of seven words stay; the seventh line opens the next sheet under the label.
        QCOMPARE(vista.cortes().keys(), QList<int>({habla.position()}));
        QCOMPARE(vista.cortes().value(habla.position()).size(), 1);
        const Paginacion::Corte corte = vista.cortes().value(habla.position()).constFirst();
        QCOMPARE(corte.offset, 6 * 35);
        QCOMPARE(corte.espacio, P - 612.6 + 13.8);
        const auto ultimaQueQueda = vista.disposicion()->marcoRenglon(habla.position() + 5 * 35);
        const auto primeraQueSigue = vista.disposicion()->marcoRenglon(habla.position() + 6 * 35);
        QVERIFY(cerca(ultimaQueQueda->bottom(), 612.6));
        QVERIFY(cerca(primeraQueSigue->top(), P + 13.8));
        const Continuacion &nombre = vista.continuaciones().last();
        QCOMPARE(nombre.y, P);
        QCOMPARE(nombre.texto, QStringLiteral("MARTA (CONT'D)"));
        // The stored text is untouched and the paragraph keeps its own format.
        QCOMPARE(habla.text(), palabras(140));
        QCOMPARE(habla.blockFormat().topMargin(), 0.0);
    }

    void editarAntesDelCorte_data()
    {
        QTest::addColumn<int>("desde"); // offset inside the split speech
        QTest::addColumn<int>("quitados");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("corte"); // -1: dropped

        QTest::newRow("escribir antes lo mueve") << 3 << 0 << QStringLiteral("xy") << 6 * 35 + 2;
        QTest::newRow("borrar antes lo mueve") << 10 << 5 << QString() << 6 * 35 - 5;
        QTest::newRow("escribir después no lo toca")
            << 6 * 35 + 3 << 0 << QStringLiteral("xy") << 6 * 35;
        QTest::newRow("borrar a través lo quita") << 6 * 35 - 2 << 4 << QString() << -1;
        QTest::newRow("un salto de párrafo lo quita") << 3 << 0 << QStringLiteral("\n") << -1;
    }

    void editarAntesDelCorte()
    {
        QFETCH(int, desde);
        QFETCH(int, quitados);
        QFETCH(QString, texto);
        QFETCH(int, corte);

        VistaGuion vista;
        vista.mostrar(Guion()
                          .acciones(20)
                          .personaje(QStringLiteral("marta"))
                          .dialogo(20)
                          .acciones(1)
                          .renglones());
        vista.repaginar();
        const int inicio = bloque(vista, 21).position();
        QTextCursor cursor(vista.documento());
        cursor.setPosition(inicio + desde);
        cursor.setPosition(inicio + desde + quitados, QTextCursor::KeepAnchor);
        vista.ponerCursor(cursor);
        vista.insertarTexto(texto);

        if (corte < 0) {
            QVERIFY(vista.cortes().isEmpty());
            QVERIFY(vista.disposicion()->ajuste(bloque(vista, 21)).cortes.isEmpty());
            return;
        }
        QCOMPARE(vista.cortes().value(inicio).size(), 1);
        QCOMPARE(vista.cortes().value(inicio).constFirst().offset, corte);
        // Until the next run the shown speech still breaks there, at the next sheet's top.
        const QTextLayout *capa = bloque(vista, 21).layout();
        QCOMPARE(capa->lineForTextPosition(corte).textStart(), corte);
        QVERIFY(vista.disposicion()->marcoRenglon(inicio + corte)->top() > P);
        QVERIFY(vista.disposicion()->marcoRenglon(inicio + corte - 1)->top() < 648);
        // A new run measures again and splits at the blank after six full lines.
        vista.repaginar();
        comprobarDisposicion(vista);
        QCOMPARE(vista.continuaciones().last().y, P);
    }

    // Every height at which a speech can meet a sheet's foot: with and without a parenthetical
    // under the name, one under the name and one inside the speech, short and long, plain and
    // formatted speeches, after actions of one and of three lines.
    void cortesDeHablas_data()
    {
        QTest::addColumn<QList<Renglon>>("renglones");
        for (int acciones = 14; acciones <= 25; ++acciones) {
            for (const int lineas : {1, 3, 8, 30}) {
                for (const int forma : {0, 1, 2, 3}) {
                    Guion guion;
                    guion.acciones(acciones % 2 ? acciones : acciones / 3, acciones % 2 ? 1 : 3)
                        .personaje(QStringLiteral("nuria"));
                    if (forma == 1 || forma == 3)
                        guion.linea(QStringLiteral("parenthetical"), QStringLiteral("(quietly)"));
                    guion.dialogo(forma == 2 ? 2 : lineas);
                    if (forma == 2)
                        guion.linea(QStringLiteral("parenthetical"), QStringLiteral("(bajo)"))
                            .dialogo(lineas);
                    if (forma == 3)
                        guion.negritaAlFinal();
                    guion.acciones(2);
                    QTest::addRow("%d acciones, %d líneas, forma %d", acciones, lineas, forma)
                        << guion.renglones();
                }
            }
        }
    }

    void cortesDeHablas()
    {
        QFETCH(QList<Renglon>, renglones);
        VistaGuion vista;
        vista.mostrar(renglones);
        vista.repaginar();
        comprobarCortes(vista);
        comprobarDisposicion(vista);
    }

    // A script of 230 scenes, speeches of every length falling at every height of a sheet.
    void cortesDeUnGuionLargo_data()
    {
        QTest::addColumn<QJsonObject>("ajustes");
        QTest::newRow("etiquetas normales") << QJsonObject {};
        QTest::newRow("sin (MORE)")
            << QJsonObject {{QStringLiteral("continuacion_mas_activa"), false}};
    }

    void cortesDeUnGuionLargo()
    {
        QFETCH(QJsonObject, ajustes);
        const QList<Renglon> renglones
            = renglonesDeFountain(QStringLiteral("paginas/guion230.fountain"));
        QVERIFY(std::count_if(renglones.cbegin(), renglones.cend(),
                              [](const Renglon &r) { return r.tipo == u"scene_heading"; })
                >= 200);
        VistaGuion vista;
        vista.ponerConfiguracion(ConfiguracionGuion(ajustes));
        vista.mostrar(renglones);
        const int hojas = vista.repaginar();
        QVERIFY(hojas > 100);
        // The script is there to continue speeches across sheets, many times.
        const auto nombres
            = std::count_if(vista.continuaciones().cbegin(), vista.continuaciones().cend(),
                            [](const Continuacion &c) { return c.tipo == u"character"; });
        QVERIFY2(nombres > 20, qPrintable(QString::number(nombres)));
        comprobarCortes(vista);
        comprobarDisposicion(vista);
    }

    void textoVacioEsUnaHojaSinCambios()
    {
        VistaGuion vista;
        vista.mostrar({});
        QCOMPARE(vista.repaginar(), 1);
        QVERIFY(vista.posiciones().isEmpty());
        QVERIFY(vista.escenas().isEmpty());
        QCOMPARE(vista.disposicion()->ajuste(vista.documento()->begin()),
                 DisposicionGuion::Ajuste {});
    }

    void escenasPosicionesEInicios()
    {
        VistaGuion vista;
        vista.mostrar(
            Guion()
                .linea(QStringLiteral("scene_heading"), QStringLiteral("int. casa - dia"))
                .acciones(24)
                .linea(QStringLiteral("scene_heading"), QStringLiteral("ext. patio - noche"))
                .acciones(1)
                .linea(QStringLiteral("action"), QString())
                .renglones());
        QCOMPARE(vista.repaginar(), 2);
        QCOMPARE(vista.escenas().size(), 2);
        QCOMPARE(vista.escenas().at(0), (Paginacion::Escena {0, idDe(0)}));
        QCOMPARE(vista.escenas().at(1), (Paginacion::Escena {P, idDe(25)}));
        QCOMPARE(vista.inicios().value(idDe(25)), bloque(vista, 25).position());
        // The empty last paragraph is laid out but is no line to point at yet.
        QVERIFY(!vista.posiciones().contains(idDe(27)));
        QCOMPARE(vista.posiciones().size(), 27);
        comprobarDisposicion(vista);
    }

    void paginacionProgramadaEsperaYComprueba()
    {
        VistaGuion vista;
        vista.mostrar(Guion().acciones(60).renglones());
        QList<int> cuentas;
        QObject::connect(&vista, &VistaGuion::paginado, &vista,
                         [&](int hojas) { cuentas.append(hojas); });
        // Nothing runs before the event loop has waited, and triggers in a row run once: no
        // real interval decides what this sees, however slow the machine.
        vista.programarPaginacion();
        vista.programarPaginacion();
        vista.programarPaginacion();
        QVERIFY(cuentas.isEmpty());
        QTRY_COMPARE(cuentas, QList<int>({3}));
        // Everything is in order after the run: the checks repaginate nothing more.
        QTest::qWait(100);
        QCOMPARE(cuentas, QList<int>({3}));
        QCOMPARE(vista.posiciones().value(idDe(25)), P);

        // An edit that moves text: the next trigger follows it.
        QTextCursor cursor(bloque(vista, 0));
        cursor.movePosition(QTextCursor::EndOfBlock);
        vista.ponerCursor(cursor);
        vista.insertarTexto(QStringLiteral("\nOtra cosa."));
        vista.programarPaginacion();
        QTRY_COMPARE(cuentas.size(), 2);
        QCOMPARE(vista.posiciones().value(idDe(24)), P);
        comprobarDisposicion(vista);
    }

    void parrafoMasAltoQueUnaHojaNoEmpujaHaciaAtras()
    {
        // 70 lines of action: taller than a sheet. It opens the next sheet, goes on over the one
        // after it from that sheet's top, and the next paragraph follows its last line there.
        VistaGuion vista;
        vista.mostrar(Guion().acciones(1).acciones(1, 70).acciones(1).renglones());
        const int hojas = vista.repaginar();
        QCOMPARE(vista.posiciones().value(idDe(1)), P);
        // 46 lines fill the sheet (634.8), the other 24 end at 2P + 331.2.
        QCOMPARE(vista.posiciones().value(idDe(2)), 2 * P + 24 * 13.8 + 12);
        QCOMPARE(hojas, 3);
        QVERIFY(vista.paginasEnOrden());
        QVERIFY(cerca(vista.disposicion()->arriba(bloque(vista, 2)), 2 * P + 24 * 13.8 + 12));
    }

    // A paragraph taller than the room it has goes on over as many sheets as it needs, never
    // below a sheet's text area: a speech with "(MORE)" and its continued name at every break,
    // whether the rule splits it at the first foot or moves it whole first; an action between
    // two of its lines, without labels.
    void parrafoMasAltoQueLaHoja_data()
    {
        QTest::addColumn<QList<Renglon>>("renglones");
        QTest::addColumn<QJsonObject>("ajustes");
        QTest::addColumn<int>("indice"); // the tall paragraph
        QTest::addColumn<int>("cortes");
        QTest::addColumn<int>("hojas");

        const QJsonObject normales;
        const QJsonObject sinMas {{QStringLiteral("continuacion_mas_activa"), false}};
        // From 529.8, 6 lines stay (612.6); then 44 a sheet under the name (R + 44 × 13.8 =
        // 621 ≤ 648 − 13.8 − 10): 6 + 44 + 44 + 6.
        const QList<Renglon> discurso = Guion()
                                            .acciones(20)
                                            .personaje(QStringLiteral("marta"))
                                            .dialogo(100)
                                            .acciones(1)
                                            .renglones();
        QTest::newRow("discurso de cuatro hojas") << discurso << normales << 21 << 3 << 4;
        // Without "(MORE)": 7 lines, then 45 a sheet, and the last 3.
        QTest::newRow("discurso de cuatro hojas sin (MORE)") << discurso << sinMas << 21 << 3 << 4;
        // Formatted, it goes whole to the next sheet with its name, and splits from there.
        QTest::newRow("discurso con formato más alto que una hoja")
            << Guion()
                   .acciones(20)
                   .personaje(QStringLiteral("marta"))
                   .dialogo(60)
                   .negritaAlFinal()
                   .acciones(1)
                   .renglones()
            << normales << 21 << 1 << 3;
        // The same after a parenthetical in the middle of the speech: the part goes on under the
        // continued name.
        QTest::newRow("parte con formato más alta que una hoja")
            << Guion()
                   .acciones(20)
                   .personaje(QStringLiteral("marta"))
                   .dialogo(3)
                   .linea(QStringLiteral("parenthetical"), QStringLiteral("(bajo)"))
                   .dialogo(60)
                   .negritaAlFinal()
                   .renglones()
            << normales << 23 << 1 << 3;
        // One word of 2,800 letters breaks its 80 lines inside itself: the rule moves it whole
        // with its name, and it splits there where a line starts.
        QTest::newRow("discurso de una sola palabra más alto que una hoja")
            << Guion()
                   .acciones(20)
                   .personaje(QStringLiteral("marta"))
                   .linea(QStringLiteral("dialogue"), QString(2800, u'x'))
                   .acciones(1)
                   .renglones()
            << normales << 21 << 1 << 3;
        // A forced break puts it at a sheet's top; it still splits at every foot.
        QTest::newRow("discurso tras salto forzado")
            << Guion()
                   .acciones(3)
                   .linea(QStringLiteral("character"), QStringLiteral("marta"), forzado())
                   .dialogo(130)
                   .renglones()
            << normales << 4 << 2 << 4;
        QTest::newRow("acción de tres hojas")
            << Guion().acciones(5).acciones(1, 120).acciones(1).renglones() << normales << 5 << 2
            << 4;
        // A scene heading goes along with the action to the next sheet, and the action splits
        // there.
        QTest::newRow("encabezado con acción más alta que una hoja")
            << Guion()
                   .acciones(23)
                   .linea(QStringLiteral("scene_heading"), QStringLiteral("int. casa - dia"))
                   .acciones(1, 60)
                   .renglones()
            << normales << 24 << 1 << 3;
    }

    void parrafoMasAltoQueLaHoja()
    {
        QFETCH(QList<Renglon>, renglones);
        QFETCH(QJsonObject, ajustes);
        QFETCH(int, indice);
        QFETCH(int, cortes);
        QFETCH(int, hojas);

        VistaGuion vista;
        vista.ponerConfiguracion(ConfiguracionGuion(ajustes));
        vista.mostrar(renglones);
        QCOMPARE(vista.repaginar(), hojas);
        const QTextBlock alto = bloque(vista, indice);
        QCOMPARE(vista.cortes().value(alto.position()).size(), cortes);
        comprobarDisposicion(vista);
        comprobarCortes(vista);
        QCOMPARE(vista.disposicion()->pageCount(), hojas);

        // Every line of the script lies inside a sheet's text area.
        for (const LineaPuesta &linea : lineasPuestas(vista)) {
            const int hoja = hojaDe(linea.arriba);
            QVERIFY2(hoja < hojas, qPrintable(QString::number(linea.arriba)));
            QVERIFY2(linea.arriba >= hoja * P - 0.02
                         && linea.arriba + EstiloGuion::altoRenglon <= hoja * P + 648 + 0.02,
                     qPrintable(QString::number(linea.arriba)));
        }
        // Each split opens its line where the next sheet takes over: a speech's under its
        // continued name, with "(MORE)" under the last line that stays; anything else's at the
        // sheet's top, without labels.
        const bool habla
            = alto.blockFormat().property(EstiloGuion::renglonTipo).toString() != u"action";
        const bool conMas = !ajustes.contains(QStringLiteral("continuacion_mas_activa"));
        const auto etiqueta = [&](qreal y, const QString &tipo) {
            return std::any_of(
                vista.continuaciones().cbegin(), vista.continuaciones().cend(),
                [&](const Continuacion &c) { return cerca(c.y, y) && c.tipo == tipo; });
        };
        int hoja = hojaDe(vista.disposicion()->arriba(alto));
        for (const Paginacion::Corte &corte : vista.cortes().value(alto.position())) {
            ++hoja;
            const auto sigue = vista.disposicion()->marcoRenglon(alto.position() + corte.offset);
            const auto queda
                = vista.disposicion()->marcoRenglon(alto.position() + corte.offset - 1);
            QVERIFY(sigue && queda);
            QCOMPARE(hojaDe(queda->top()), hoja - 1);
            QVERIFY2(cerca(sigue->top(), hoja * P + (habla ? EstiloGuion::altoRenglon : 0)),
                     qPrintable(QString::number(sigue->top())));
            QCOMPARE(etiqueta(hoja * P, QStringLiteral("character")), habla);
            QCOMPARE(etiqueta(queda->bottom(), QStringLiteral("parenthetical")), habla && conMas);
        }
        // The stored text is untouched, and a second run changes nothing.
        QCOMPARE(alto.text(), renglones.at(indice).texto());
        const auto antes = vista.cortes();
        QCOMPARE(vista.repaginar(), hojas);
        QCOMPARE(vista.cortes(), antes);
    }
};

REGISTRAR_PRUEBA(tst_Paginacion)
#include "tst_Paginacion.moc"
