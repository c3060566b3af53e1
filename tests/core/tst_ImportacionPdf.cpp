// A screenplay PDF drawn here in the usual layout (Courier 12, action at 1.5 in, dialogue at
// 2.5 in, parentheticals at 3.1 in, cues at 3.7 in, transitions against the right margin, scene
// numbers in both margins), read by LectorPdf and classified by the real collaboration core.
#include "colaboracion/ErrorJS.h"
#include "colaboracion/NucleoColaboracion.h"
#include "lectores/LectorPdf.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Positions are in points, 72 to the inch, measured from the left edge of a 612-point page.
// Courier advances 0.6 em, so 12 × 0.6 = 7.2 per character; centrado and transicion place text
// with that figure, so it must match the size set in courier().
constexpr double avance = 7.2; // Courier at 12 points
constexpr double accion = 108;
constexpr double dialogo = 180;
constexpr double acotacion = 223;
constexpr double personaje = 266;
// The right edge of the text, one inch in from the 612-point page edge. A full action line from
// 108 to here holds (540 - 108) / 7.2 = 60 characters, the measure the "full line" cases below are
// built around.
constexpr double margenDerecho = 540;

// Both notices are compared whole with what the core returns, so a change of wording there, even
// of punctuation, has to be made here too.
const QString avisoSinTexto = QStringLiteral(
    "El PDF no tiene texto seleccionable; si es un documento escaneado como imagen, no se puede "
    "leer.");
const QString avisoSinEscenas = QStringLiteral("No se encontraron encabezados de escena: revisa "
                                               "que el PDF sea un guion con el formato habitual.");

// Every test shares the one instance, which is not owned here. A null pointer aborts the whole run
// through qFatal, so callers can use the reference without checking it.
NucleoColaboracion &nucleo()
{
    NucleoColaboracion *compartido = NucleoColaboracion::compartido();
    if (!compartido)
        qFatal("No se pudo cargar colaboracion.js");
    return *compartido;
}

// The size is in pixels, and pdf() sets 72 dots per inch, so 12 pixels are 12 points. With another
// resolution or another size, the widths computed from avance would no longer fit the drawn text.
QFont courier()
{
    QFont fuente(QStringLiteral("Courier New"));
    fuente.setPixelSize(12);
    return fuente;
}

using Pagina = std::function<void(QPainter &)>;

// A US Letter PDF drawn in points, y from the top of the page.
QByteArray pdf(const QList<Pagina> &paginas)
{
    // The buffer writes straight into this array, so the array is declared first and outlives both
    // the buffer and the writer.
    QByteArray bytes;
    QBuffer destino(&bytes);
    destino.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&destino);
    escritor.setPageSize(QPageSize(QPageSize::Letter));
    // Zero margins put the painter's origin at the corner of the sheet. With any margin, every x
    // and y used by the tests would be shifted by it.
    escritor.setPageMargins(QMarginsF(0, 0, 0, 0));
    // One device unit becomes one point. Size, margins and resolution are all set before the
    // painter starts on the writer, because the first page is laid out at that moment.
    escritor.setResolution(72);
    QPainter pintor(&escritor);
    for (qsizetype i = 0; i < paginas.size(); ++i) {
        // The painter opens the first page itself, so a new page is asked for only from the second
        // on; asking before the first would leave a blank page at the front.
        if (i > 0)
            escritor.newPage();
        // Set again for each page, so a font changed by one page's function does not carry over to
        // the next.
        pintor.setFont(courier());
        paginas[i](pintor);
    }
    // Ending the painter is what completes the PDF. Without it the bytes returned on the next line
    // would be copied while the document was still unfinished, since the painter would only end on
    // destruction.
    pintor.end();
    return bytes;
}

void centrado(QPainter &pintor, double y, const QString &texto)
{
    pintor.drawText(QPointF((612 - avance * texto.size()) / 2, y), texto);
}

// Draws the number twice, at 72 and at 549, both outside the action measure of 108 to 540. The
// import must take both off the text and report the number once, as numero_escena.
void encabezado(QPainter &pintor, double y, const QString &numero, const QString &texto)
{
    pintor.drawText(QPointF(72, y), numero);
    pintor.drawText(QPointF(accion, y), texto);
    pintor.drawText(QPointF(549, y), numero);
}

// The start is worked back from the right margin: "CORTE A:" has 8 characters, 57.6 points, so it
// begins at 540 - 57.6 = 482.4 and ends at 540.
void transicion(QPainter &pintor, double y, const QString &texto)
{
    pintor.drawText(QPointF(margenDerecho - avance * texto.size(), y), texto);
}

// Runs the whole path under test: the reader turns the PDF into a JSON text of pages, and the core
// turns that into elements and notices. A PDF the reader rejects aborts the run, because each one
// passed here was drawn by pdf() and should be readable.
NucleoColaboracion::ImportacionPdf importar(const QByteArray &bytes)
{
    const std::optional<QByteArray> paginas = LectorPdf::paginas(bytes);
    if (!paginas)
        qFatal("LectorPdf no leyó el PDF de la prueba");
    return nucleo().importarPdf(*paginas);
}

// Flattens each element into "type: text", so that a whole script can be compared as a list of
// strings. Ids and dual-dialogue fields are left out, and tests that care about them read the JSON
// themselves. Bytes that do not parse as a JSON array give an empty list.
QStringList resumen(const QByteArray &elementos)
{
    QStringList lineas;
    for (const QJsonValue &valor : QJsonDocument::fromJson(elementos).array()) {
        const QJsonObject e = valor.toObject();
        QString linea = e["tipo"].toString() + u": " + e["texto"].toString();
        // Tests for the key, not for a non-empty value, so a number field that was present but
        // empty would show up as a bare " #" and fail the comparison.
        if (e.contains("numero_escena"))
            linea += u" #" + e["numero_escena"].toString();
        if (e["saltoPaginaForzado"].toBool())
            linea += QStringLiteral(" (página nueva)");
        lineas.append(linea);
    }
    return lineas;
}

} // namespace

// Each test draws pages with pdf(), sends them through importar() and compares the elements,
// usually as resumen() lines, and the notices. Positions carry the meaning: x gives the kind of
// line, a step of 12 points in y is the next line of the same paragraph and a step of 24 leaves a
// blank line. Qt Test runs each private slot on its own, feeding it the rows of the slot with the
// same name plus "_data" where there is one. Tests keep no state in the class and share only the
// core.
class tst_ImportacionPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One line or more of every kind in its usual column. The title page must leave no element at
    // all, and the first heading of the script must not be marked as starting a new page, although
    // it follows the title page.
    void cadaLineaTomaSuTipo()
    {
        const QByteArray bytes = pdf({
            [](QPainter &p) {
                centrado(p, 300, QStringLiteral("LA CASA DEL RÍO"));
                centrado(p, 336, QStringLiteral("Escrito por"));
                centrado(p, 360, QStringLiteral("Ana Pérez"));
            },
            [](QPainter &p) {
                encabezado(p, 84, QStringLiteral("1"), QStringLiteral("INT. CASA - DÍA"));
                // Baselines 108 and 120 are one line apart, so the two lines must come back as a
                // single action joined by a space; the cue at 144 comes after a blank line.
                p.drawText(QPointF(accion, 108),
                           QStringLiteral("María entra en la casa vacía y mira a su"));
                p.drawText(QPointF(accion, 120), QStringLiteral("alrededor sin prisa."));
                p.drawText(QPointF(personaje, 144), QStringLiteral("MARÍA"));
                p.drawText(QPointF(acotacion, 156), QStringLiteral("(en voz baja)"));
                p.drawText(QPointF(dialogo, 168), QStringLiteral("¿Hay alguien en casa? Llevo"));
                p.drawText(QPointF(dialogo, 180), QStringLiteral("horas esperando."));
                transicion(p, 204, QStringLiteral("CORTE A:"));
                encabezado(p, 228, QStringLiteral("2A"), QStringLiteral("EXT. RÍO - NOCHE"));
                p.drawText(QPointF(accion, 252), QStringLiteral("Llueve."));
                p.drawText(QPointF(personaje, 276), QStringLiteral("LUIS"));
                p.drawText(QPointF(dialogo, 288), QStringLiteral("¡María!"));
            },
            [](QPainter &p) {
                encabezado(p, 84, QStringLiteral("3"), QStringLiteral("INT. COCHE - NOCHE"));
                p.drawText(QPointF(accion, 108), QStringLiteral("Silencio."));
            },
        });
        const NucleoColaboracion::ImportacionPdf importacion = importar(bytes);
        const QStringList esperado {
            "scene_heading: INT. CASA - DÍA #1",
            "action: María entra en la casa vacía y mira a su alrededor sin prisa.",
            "character: MARÍA",
            "parenthetical: (en voz baja)",
            "dialogue: ¿Hay alguien en casa? Llevo horas esperando.",
            "transition: CORTE A:",
            "scene_heading: EXT. RÍO - NOCHE #2A",
            "action: Llueve.",
            "character: LUIS",
            "dialogue: ¡María!",
            // The page before ended half-way down: the writer broke the page there.
            "scene_heading: INT. COCHE - NOCHE #3 (página nueva)",
            "action: Silencio.",
        };
        QCOMPARE(resumen(importacion.elementos), esperado);
        QCOMPARE(importacion.avisos, QStringList());

        // resumen() drops the ids, so their form is checked here: an "e" and exactly eight
        // lower-case letters or digits, nine characters in all.
        for (const QJsonValue &e : QJsonDocument::fromJson(importacion.elementos).array())
            QVERIFY(QRegularExpression(QStringLiteral("^e[a-z0-9]{8}$"))
                        .match(e["id"].toString())
                        .hasMatch());
    }

    // A speech cut by a page break must return as one cue and one dialogue. The "(MORE)" at the
    // foot and the repeated "MARÍA (CONT'D)" exist only because of the break, so neither may
    // appear as an element or inside the text.
    void laContinuacionDeUnDialogoEntrePaginasSeJunta()
    {
        const QByteArray bytes = pdf({
            [](QPainter &p) {
                encabezado(p, 84, QStringLiteral("1"), QStringLiteral("INT. CASA - DÍA"));
                p.drawText(QPointF(personaje, 108), QStringLiteral("MARÍA"));
                // The 48 lines run from 120 to 120 + 12 × 47 = 684, which brings the speech down
                // to the foot of the page, with "(MORE)" at 708.
                for (int i = 0; i < 48; ++i)
                    p.drawText(QPointF(dialogo, 120 + 12 * i), QStringLiteral("Bla."));
                p.drawText(QPointF(personaje, 708), QStringLiteral("(MORE)"));
            },
            [](QPainter &p) {
                p.drawText(QPointF(personaje, 84), QStringLiteral("MARÍA (CONT'D)"));
                p.drawText(QPointF(dialogo, 96), QStringLiteral("Fin."));
            },
        });
        const QStringList elementos = resumen(importar(bytes).elementos);
        // The size is checked before anything is indexed: a failed QCOMPARE leaves the test, so
        // elementos[1] and elementos[2] are read only when they exist.
        QCOMPARE(elementos.size(), 3);
        QCOMPARE(elementos[1], QStringLiteral("character: MARÍA"));
        QVERIFY(elementos[2].startsWith(QLatin1String("dialogue: Bla. Bla.")));
        QVERIFY(elementos[2].endsWith(QLatin1String("Bla. Fin.")));
    }

    // Two speeches side by side. The lines are drawn row by row, left and right mixed, but they
    // must come back column by column: the whole left speech first, then the right one, all under
    // one group id.
    void elDialogoDualTomaSusLados()
    {
        const QByteArray bytes = pdf({[](QPainter &p) {
            encabezado(p, 84, QStringLiteral("4"), QStringLiteral("INT. PASILLO - NOCHE"));
            // The left speech uses x from 130 to 170 and the right one from 330 to 392. None of
            // these are the normal dialogue columns, so the sides can only be told from two texts
            // sharing a baseline, as the cues do at 108.
            p.drawText(QPointF(170, 108), QStringLiteral("MARÍA"));
            p.drawText(QPointF(392, 108), QStringLiteral("LUIS"));
            p.drawText(QPointF(140, 120), QStringLiteral("(asustada)"));
            p.drawText(QPointF(330, 120), QStringLiteral("¡María! ¿Dónde"));
            p.drawText(QPointF(130, 132), QStringLiteral("¡Luis!"));
            p.drawText(QPointF(330, 132), QStringLiteral("estás?"));
            p.drawText(QPointF(accion, 156), QStringLiteral("Se abrazan."));
        }});
        const QJsonArray elementos = QJsonDocument::fromJson(importar(bytes).elementos).array();
        QStringList lados;
        // An element without a side gives an empty string here, which is why the expected heading
        // and action lines end in a space.
        for (const QJsonValue &e : elementos)
            lados.append(e["tipo"].toString() + u": " + e["texto"].toString() + u" "
                         + e["ladoDialogoDual"].toString());
        const QStringList esperado {
            "scene_heading: INT. PASILLO - NOCHE ",
            "character: MARÍA izquierda",
            "parenthetical: (asustada) izquierda",
            "dialogue: ¡Luis! izquierda",
            "character: LUIS derecha",
            "dialogue: ¡María! ¿Dónde estás? derecha",
            "action: Se abrazan. ",
        };
        // Equal text means exactly seven elements, so the indexes 1 to 6 used below are in range.
        QCOMPARE(lados.join(u'\n'), esperado.join(u'\n'));
        const QString grupo = elementos[1]["grupoDialogoDual"].toString();
        QVERIFY(!grupo.isEmpty());
        // Elements 1 to 5 are the two speeches. The action after them must lack the key
        // altogether, not merely hold an empty value.
        for (qsizetype i = 1; i <= 5; ++i)
            QCOMPARE(elementos[i]["grupoDialogoDual"].toString(), grupo);
        QVERIFY(!elementos[6].toObject().contains("grupoDialogoDual"));
    }

    // A script printed from Fountain: a title page whose source line is long enough to start
    // inside the dialogue band, an action paragraph cut by the foot of a page in mid-sentence, a
    // scene heading too long for one line and "THE END" centred under the last speech.
    void unGuionImpresoVuelveSinPortadaYConSusParrafosEnteros()
    {
        // At 57 characters this line is 410.4 points wide and centrado starts it at 100.8, just
        // left of the action column. It must still be dropped with the title page, as must the
        // draft date and the address drawn in the action column itself.
        const QString fuente
            = QStringLiteral("Basado en la novela «El río que no vuelve» de Luis Ortega");
        const QStringList parrafo {
            QStringLiteral("La lluvia cae sobre el tejado de la casa vieja y"),
            QStringLiteral("nadie en el pueblo se atreve a salir; los perros"),
            QStringLiteral("ladran a lo lejos mientras María espera junto al"),
        };
        const QByteArray bytes = pdf({
            [&](QPainter &p) {
                centrado(p, 252, QStringLiteral("LA CASA DEL RÍO"));
                centrado(p, 300, QStringLiteral("Escrito por"));
                centrado(p, 324, QStringLiteral("Ana Pérez"));
                centrado(p, 372, fuente);
                p.drawText(QPointF(accion, 672), QStringLiteral("Borrador: 1/12/2026"));
                p.drawText(QPointF(accion, 684), QStringLiteral("ana@example.com"));
            },
            [&](QPainter &p) {
                encabezado(p, 84, QStringLiteral("1"), QStringLiteral("INT. CASA - NOCHE"));
                p.drawText(QPointF(accion, 108), QStringLiteral("Truena."));
                // The paragraph runs to the last line of the page body, 1 in above the foot.
                for (int i = 0; i < 48; ++i)
                    p.drawText(QPointF(accion, 144 + 12 * i), parrafo[i % 3]);
            },
            [&](QPainter &p) {
                p.drawText(QPointF(accion, 84), QStringLiteral("teléfono que no suena."));
                encabezado(p, 108, QStringLiteral("2"),
                           QStringLiteral("INT. CASA DE LOS ABUELOS EN LA SIERRA, COCINA DEL"));
                // The rest of the heading stands in the action column, 12 points below the first
                // line. Only the missing blank line shows that it belongs to the heading and is
                // not an action.
                p.drawText(QPointF(accion, 120), QStringLiteral("FONDO - NOCHE"));
                p.drawText(QPointF(personaje, 144), QStringLiteral("MARÍA"));
                p.drawText(QPointF(dialogo, 156), QStringLiteral("Ya no vendrá."));
                // Centred, its 7 characters start at 280.8, near the cue column. Nothing is spoken
                // after it, so it must be an "act" and not a character.
                centrado(p, 204, QStringLiteral("THE END"));
            },
        });
        const NucleoColaboracion::ImportacionPdf importacion = importar(bytes);

        QStringList lineas;
        for (int i = 0; i < 48; ++i)
            lineas.append(parrafo[i % 3]);
        lineas.append(QStringLiteral("teléfono que no suena."));
        const QStringList esperado {
            "scene_heading: INT. CASA - NOCHE #1",
            "action: Truena.",
            u"action: "_s + lineas.join(u' '),
            "scene_heading: INT. CASA DE LOS ABUELOS EN LA SIERRA, COCINA DEL FONDO - NOCHE #2",
            "character: MARÍA",
            "dialogue: Ya no vendrá.",
            "act: THE END",
        };
        QCOMPARE(resumen(importacion.elementos).join(u'\n'), esperado.join(u'\n'));
        QCOMPARE(importacion.avisos, QStringList());
    }

    // The last line of a page's body and the first of the next one: whether they are one action
    // paragraph is told by how far across and how far down the first reached and by what the
    // second looks like, not by its final character alone.
    void unParrafoAlPieDeLaPaginaSigueOTermina_data()
    {
        // The columns are the last line of page one, whether a blank line sets it apart from the
        // text above, its baseline, the first line of page two, and whether both must end up in
        // one paragraph. Values are matched to columns by type at run time, so the heights need
        // their decimal point to be doubles.
        QTest::addColumn<QString>("ultima");
        QTest::addColumn<bool>("apartada");
        QTest::addColumn<double>("alturaUltima");
        QTest::addColumn<QString>("primera");
        QTest::addColumn<bool>("junta");

        // This line has 62 characters and the next one 61, about as wide as the 61-character
        // filler above them, so both count as lines that were wrapped for lack of room.
        const QString llenaConPunto
            = QStringLiteral("mientras los pescadores recogen las redes bajo la lluvia fría.");
        const QString llenaSinPunto
            = QStringLiteral("mientras los pescadores recogen las redes bajo la lluvia y el");
        // Ten characters set apart by a blank line. The next page opens in lower case, which alone
        // would suggest a continuation, yet the two must stay separate.
        QTest::newRow("una línea corta en mayúsculas, aparte, no sigue")
            << "A TALL MAN" << true << 708.0 << "walks in and sits down by the window." << false;
        QTest::newRow("una línea llena sin punto sigue")
            << llenaSinPunto << false << 708.0 << "viento del norte que no para." << true;
        // The full stop falls at the end of a full line, so it does not prove that the paragraph
        // is over: the two are joined.
        QTest::newRow("una línea llena con punto sigue")
            << llenaConPunto << false << 708.0 << "Nadie mira hacia el faro." << true;
        // Same last line as the row before; only the capitals of the next page's line change the
        // answer.
        QTest::newRow("una línea llena con punto y un párrafo en mayúsculas después")
            << llenaConPunto << false << 708.0 << "SUENA UNA SIRENA." << false;
        // The foot is at 708, where page two ends. One line short of it still counts as reaching
        // the foot; the next row, at 684, leaves two lines free and so ends the paragraph.
        QTest::newRow("una línea a un renglón del pie sigue")
            << llenaSinPunto << false << 696.0 << "viento del norte que no para." << true;
        QTest::newRow("una línea con sitio debajo no sigue")
            << llenaSinPunto << false << 684.0 << "viento del norte que no para." << false;
        // The missing full stop is not enough: a line of ten characters below full ones ended
        // because the paragraph did.
        QTest::newRow("una línea corta sin punto no sigue")
            << "y entonces" << false << 708.0 << "Nadie mira hacia el faro." << false;
    }

    void unParrafoAlPieDeLaPaginaSigueOTermina()
    {
        QFETCH(QString, ultima);
        QFETCH(bool, apartada);
        QFETCH(double, alturaUltima);
        QFETCH(QString, primera);
        QFETCH(bool, junta);
        const QString relleno
            = QStringLiteral("Las olas golpean el muelle y los barcos se mecen sin descanso");
        const QString otra = QStringLiteral("Amanece.");
        // The last filler line is 12 points above the tested line, or 24 when a blank line must
        // come between. For 708 that is 696, giving 50 filler lines from 108, or 684, giving 49.
        const double finRelleno = alturaUltima - (apartada ? 24 : 12);
        QStringList lineasRelleno;
        // Repeats the bounds of the drawing loop on page one, so the two must change together. The
        // steps are whole numbers, which doubles hold exactly, so the <= does reach the last line.
        for (double y = 108; y <= finRelleno; y += 12)
            lineasRelleno.append(relleno);
        const QByteArray bytes = pdf({
            [&](QPainter &p) {
                encabezado(p, 84, QStringLiteral("1"), QStringLiteral("EXT. PUERTO - NOCHE"));
                for (double y = 108; y <= finRelleno; y += 12)
                    p.drawText(QPointF(accion, y), relleno);
                p.drawText(QPointF(accion, alturaUltima), ultima);
            },
            [&](QPainter &p) {
                p.drawText(QPointF(accion, 84), primera);
                // The body of this page reaches the foot: that is where the foot is.
                for (double y = 108; y <= 708; y += 24)
                    p.drawText(QPointF(accion, y), otra);
            },
        });
        QStringList esperado {QStringLiteral("scene_heading: EXT. PUERTO - NOCHE #1")};
        QString parrafo = lineasRelleno.join(u' ');
        // Set apart, the filler is an action of its own. Clearing it lets the tested line start a
        // new paragraph, and the check for an empty string below avoids a leading space.
        if (apartada) {
            esperado.append(u"action: "_s + parrafo);
            parrafo.clear();
        }
        parrafo += (parrafo.isEmpty() ? QString() : QStringLiteral(" ")) + ultima;
        if (junta) {
            esperado.append(u"action: "_s + parrafo + u' ' + primera);
        } else {
            esperado.append(u"action: "_s + parrafo);
            esperado.append(u"action: "_s + primera);
        }
        // The 26 short lines from 108 to 708 are 24 points apart, so each is expected as a
        // separate action.
        for (double y = 108; y <= 708; y += 24)
            esperado.append(u"action: "_s + otra);

        const NucleoColaboracion::ImportacionPdf importacion = importar(bytes);
        QCOMPARE(resumen(importacion.elementos).join(u'\n'), esperado.join(u'\n'));
    }

    // A paragraph over a page break in a script whose lowest line is a speech's "(MORE)", a line
    // below where the page of action ends: whether it is one paragraph is told by what the next
    // page opens with, by how the paragraph's lines ran and by whether a sentence ended.
    void unParrafoSigueTrasElSaltoDePagina_data()
    {
        // The columns are the closing lines of page one, the baseline of the last of them, the
        // opening lines of page two, and the actions that both together must produce. The lowest
        // line of the script is at 732, so a last line at 720 is one above the foot.
        QTest::addColumn<QStringList>("alPie");
        QTest::addColumn<double>("alturaUltima");
        QTest::addColumn<QStringList>("arriba");
        QTest::addColumn<QStringList>("acciones");

        // Lines of 19 and 13 characters against a measure of 60: broken by hand, so a short last
        // line says nothing about whether the paragraph ended.
        const QStringList aMano {QStringLiteral("She opens the door,"),
                                 QStringLiteral("which creaks.")};
        const QString llena
            = QStringLiteral("The wind drops and the boats lie still in the harbour while");
        // Joined in spite of the full stop and the capital that follows, because in a paragraph
        // broken by hand neither the width nor the stop marks the end.
        QTest::newRow("partido a mano, tras un punto")
            << aMano << 720.0 << QStringList {"The hall is dark,", "and cold:"}
            << QStringList {"She opens the door, which creaks. The hall is dark, and cold:"};
        // The last line has 58 characters. "end" would need 58 + 1 + 3 = 62, more than the 60 that
        // fit, so the line was wrapped and the sentence goes on overleaf.
        QTest::newRow("ajustado, a media frase")
            << QStringList {"Ana walks down the hall without a sound. Nobody answers; the",
                            "doors stay shut; the corridor is long and the light at its"}
            << 720.0 << QStringList {"end is dim and yellow."}
            << QStringList {"Ana walks down the hall without a sound. Nobody answers; the doors "
                            "stay shut; the corridor is long and the light at its end is dim and "
                            "yellow."};
        // Here the last line has 51 characters, and "The" would have fitted at 55. Room to spare
        // plus a finished sentence makes two paragraphs.
        QTest::newRow("ajustado, acabado con sitio para la palabra siguiente")
            << QStringList {llena, "the last of the fishermen walk home under the rain."} << 720.0
            << QStringList {"The lamp goes out."}
            << QStringList {llena + u" the last of the fishermen walk home under the rain.",
                            "The lamp goes out."};
        // The last line has 55 characters and "the" would have fitted at 59, so width alone points
        // to an end. The unfinished sentence and the lower-case start outweigh it.
        QTest::newRow("una minúscula tras una línea con sitio")
            << QStringList {llena, "the last of the fishermen walk home under the rain, and"}
            << 720.0 << QStringList {"the lamp goes out."}
            << QStringList {llena
                            + u" the last of the fishermen walk home under the rain, and the lamp "
                              u"goes out."};
        // The same hand-broken lines as in the first row, but an opening line all in capitals
        // starts its own paragraph.
        QTest::newRow("partido a mano, y un párrafo en mayúsculas")
            << aMano << 720.0 << QStringList {"A SIREN WAILS."}
            << QStringList {"She opens the door, which creaks.", "A SIREN WAILS."};
        QTest::newRow("partido a mano, en el último renglón")
            << aMano << 732.0 << QStringList {"The hall is dark."}
            << QStringList {"She opens the door, which creaks. The hall is dark."};
        // At 708 the text stops two lines above the foot at 732. That separates the paragraphs
        // even though the next page opens in lower case.
        QTest::newRow("dos renglones por encima del pie")
            << aMano << 708.0 << QStringList {"and the hall is dark."}
            << QStringList {"She opens the door, which creaks.", "and the hall is dark."};
    }

    void unParrafoSigueTrasElSaltoDePagina()
    {
        QFETCH(QStringList, alPie);
        QFETCH(double, alturaUltima);
        QFETCH(QStringList, arriba);
        QFETCH(QStringList, acciones);
        // Paragraphs of one full line above it: the width a wrapped line runs to.
        const QString relleno
            = QStringLiteral("The waves beat on the pier and the boats rock all the night.");
        // Worked back from the last line: two lines ending at 720 start at 708. The filler stops
        // at least 24 points higher, so a blank line always keeps it out of the tested paragraph.
        const double inicioParrafo = alturaUltima - 12 * (alPie.size() - 1);
        // One blank line after the opening lines: with one of them the cue is at 84 + 24 = 108,
        // with two at 120. The speech then fills the page down to 720.
        const double inicioHabla = 84 + 12 * (arriba.size() + 1);
        const QByteArray bytes = pdf({
            [&](QPainter &p) {
                encabezado(p, 84, QStringLiteral("1"), QStringLiteral("EXT. PUERTO - NOCHE"));
                for (double y = 108; y <= inicioParrafo - 24; y += 24)
                    p.drawText(QPointF(accion, y), relleno);
                for (qsizetype i = 0; i < alPie.size(); ++i)
                    p.drawText(QPointF(accion, inicioParrafo + 12 * i), alPie[i]);
            },
            [&](QPainter &p) {
                for (qsizetype i = 0; i < arriba.size(); ++i)
                    p.drawText(QPointF(accion, 84 + 12 * i), arriba[i]);
                p.drawText(QPointF(personaje, inicioHabla), QStringLiteral("MARÍA"));
                for (double y = inicioHabla + 12; y <= 720; y += 12)
                    p.drawText(QPointF(dialogo, y), QStringLiteral("Bla."));
                // The lowest line of the script, a line under the foot of the page before.
                p.drawText(QPointF(personaje, 732), QStringLiteral("(MORE)"));
            },
            [&](QPainter &p) {
                p.drawText(QPointF(personaje, 84), QStringLiteral("MARÍA (CONT'D)"));
                p.drawText(QPointF(dialogo, 96), QStringLiteral("Fin."));
            },
        });

        QStringList esperado {QStringLiteral("scene_heading: EXT. PUERTO - NOCHE #1")};
        // These bounds, and those of the speech below, copy the drawing loops; changing one
        // without the other makes every row fail.
        for (double y = 108; y <= inicioParrafo - 24; y += 24)
            esperado.append(u"action: "_s + relleno);
        for (const QString &texto : acciones)
            esperado.append(u"action: "_s + texto);
        esperado.append(QStringLiteral("character: MARÍA"));
        QStringList habla;
        for (double y = inicioHabla + 12; y <= 720; y += 12)
            habla.append(QStringLiteral("Bla."));
        // The speech also crosses a page break, so the line from the third page joins it, and
        // "(MORE)" and the repeated cue leave no trace.
        habla.append(QStringLiteral("Fin."));
        esperado.append(u"dialogue: "_s + habla.join(u' '));

        const NucleoColaboracion::ImportacionPdf importacion = importar(bytes);
        QCOMPARE(resumen(importacion.elementos).join(u'\n'), esperado.join(u'\n'));
        QCOMPARE(importacion.avisos, QStringList());
    }

    // A heading whose first line runs up to the right-hand scene number, one space before it:
    // the number is told from the text by where it stands, and the heading's second line follows
    // the text, not the number.
    void elNumeroPegadoAUnEncabezadoLargoSeSeparaPorSuColumna()
    {
        const QString primeraLinea
            = QStringLiteral("INT. CASA DE LOS ABUELOS EN LA SIERRA, COCINA DEL FONDO, DOS");
        // Keeps the geometry honest: 60 characters from 108 end exactly at 540, and after one
        // space the number starts at 108 + 61 × 7.2 = 547.2, close to the 549 where encabezado
        // puts it. A shorter or longer text would move the number out of its column.
        QCOMPARE(primeraLinea.size(), 60);
        const QByteArray bytes = pdf({[&](QPainter &p) {
            p.drawText(QPointF(72, 84), QStringLiteral("12"));
            p.drawText(QPointF(accion, 84), primeraLinea + QStringLiteral(" 12"));
            p.drawText(QPointF(accion, 96), QStringLiteral("MINUTOS DESPUÉS - NOCHE"));
            p.drawText(QPointF(accion, 120), QStringLiteral("La cocina está a oscuras."));
            encabezado(p, 144, QStringLiteral("13"), QStringLiteral("EXT. PATIO - NOCHE"));
            p.drawText(QPointF(accion, 168), QStringLiteral("Llueve."));
        }});
        const NucleoColaboracion::ImportacionPdf importacion = importar(bytes);
        QCOMPARE(resumen(importacion.elementos).join(u'\n'),
                 QStringList({u"scene_heading: "_s + primeraLinea + u" MINUTOS DESPUÉS - NOCHE #12",
                              "action: La cocina está a oscuras.",
                              "scene_heading: EXT. PATIO - NOCHE #13", "action: Llueve."})
                     .join(u'\n'));
    }

    // Every paragraph one line long: the gap that recurs is a line and a blank line, too tall
    // for a line of Courier, so the paragraphs stay apart.
    void parrafosDeUnaLineaQuedanAparte()
    {
        const QStringList frases {QStringLiteral("She waits."), QStringLiteral("He runs."),
                                  QStringLiteral("The door slams."), QStringLiteral("Silence.")};
        const QByteArray bytes = pdf({[&](QPainter &p) {
            encabezado(p, 84, QStringLiteral("1"), QStringLiteral("INT. HALL - NIGHT"));
            // Baselines run 108, 132, 156 and 180, with the heading at 84, so a 12-point step
            // never occurs on the page to show what ordinary line spacing is.
            for (qsizetype i = 0; i < frases.size(); ++i)
                p.drawText(QPointF(accion, 108 + 24 * i), frases[i]);
        }});
        QStringList esperado {QStringLiteral("scene_heading: INT. HALL - NIGHT #1")};
        for (const QString &frase : frases)
            esperado.append(u"action: "_s + frase);
        const NucleoColaboracion::ImportacionPdf importacion = importar(bytes);
        QCOMPARE(resumen(importacion.elementos).join(u'\n'), esperado.join(u'\n'));
        QCOMPARE(importacion.avisos, QStringList());
    }

    // Centred text that no speech follows is centred text, wherever its width puts it.
    void unaLineaCentradaSinDialogoNoEsUnPersonaje_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        // "FIN" starts at 295.2, to the right of the cue column, while the 32 characters of the
        // next row start at 190.8, close to the dialogue column. Both must be "act".
        QTest::newRow("corta, en la banda de los nombres") << "FIN"
                                                           << "act: FIN";
        QTest::newRow("larga, en la banda del diálogo") << "SEIS MESES DESPUÉS, EN LA CIUDAD"
                                                        << "act: SEIS MESES DESPUÉS, EN LA CIUDAD";
    }

    void unaLineaCentradaSinDialogoNoEsUnPersonaje()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        const QByteArray bytes = pdf({[&](QPainter &p) {
            encabezado(p, 84, QStringLiteral("1"), QStringLiteral("INT. CASA - DÍA"));
            p.drawText(QPointF(accion, 108), QStringLiteral("Ana apaga la luz y se queda"));
            p.drawText(QPointF(accion, 120), QStringLiteral("a oscuras."));
            centrado(p, 144, texto);
            // What follows the centred line is back in the action column, so there is no speech to
            // make a cue of it. It must also split the action around it into two paragraphs.
            p.drawText(QPointF(accion, 168), QStringLiteral("Amanece sobre la ciudad y"));
            p.drawText(QPointF(accion, 180), QStringLiteral("nadie duerme."));
        }});
        const NucleoColaboracion::ImportacionPdf importacion = importar(bytes);
        QCOMPARE(resumen(importacion.elementos),
                 QStringList({"scene_heading: INT. CASA - DÍA #1",
                              "action: Ana apaga la luz y se queda a oscuras.", esperado,
                              "action: Amanece sobre la ciudad y nadie duerme."}));
        QCOMPARE(importacion.avisos, QStringList());
    }

    // A page with only a rectangle is still a readable PDF, so importar() does not abort. It has
    // no headings either, but just the notice about the missing text is expected, not both.
    void unPdfSinTextoDaSoloElPrimerAviso()
    {
        const QByteArray bytes = pdf({[](QPainter &p) {
            p.drawRect(QRectF(100, 100, 200, 100));
        }});
        const NucleoColaboracion::ImportacionPdf importacion = importar(bytes);
        QCOMPARE(QJsonDocument::fromJson(importacion.elementos).array(), QJsonArray());
        QCOMPARE(importacion.avisos, QStringList {avisoSinTexto});
    }

    // The notice does not stop the import: the lines still come back as actions.
    void textoSinEncabezadosLoAvisa()
    {
        const QByteArray bytes = pdf({[](QPainter &p) {
            p.drawText(QPointF(accion, 84), QStringLiteral("Una carta sin escenas."));
            p.drawText(QPointF(accion, 108), QStringLiteral("Saludos."));
        }});
        const NucleoColaboracion::ImportacionPdf importacion = importar(bytes);
        QCOMPARE(resumen(importacion.elementos),
                 QStringList({"action: Una carta sin escenas.", "action: Saludos."}));
        QCOMPARE(importacion.avisos, QStringList {avisoSinEscenas});
    }

    // Calls the core directly, because importar() would only pass it what the reader produced.
    // QFAIL returns from the test, so it is reached only if no exception was thrown; an exception
    // of another type would not be caught here.
    void paginasQueNoSonJsonSonUnError()
    {
        try {
            nucleo().importarPdf("no es json");
            QFAIL("se esperaba ErrorJS");
        } catch (const ErrorJS &error) {
            QCOMPARE(error.mensaje(), QStringLiteral("Las páginas del PDF no son JSON válido"));
        }
    }
};

REGISTRAR_PRUEBA(tst_ImportacionPdf)
#include "tst_ImportacionPdf.moc"
