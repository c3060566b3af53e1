#include "ElementosLeidos.h"
#include "lectores/Codificacion.h"
#include "lectores/LectorFountain.h"
#include "lectores/LectorGuion.h"

#include "RegistroPruebas.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray leerArchivo(const QString &nombre)
{
    QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/fountain/") + nombre);
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("Falta el archivo de prueba %s", qPrintable(nombre));
    return archivo.readAll();
}

const QString cursiva = QStringLiteral("<span style=\"font-style: italic\">");
const QString negrita = QStringLiteral("<span style=\"font-weight: bold\">");
const QString subrayado = QStringLiteral("<span style=\"text-decoration: underline\">");
const QString cierre = QStringLiteral("</span>");

// The expected HTML column: a null text stands for "no HTML".
void compararHtml(const std::optional<QString> &obtenido, const QString &esperado)
{
    QCOMPARE(obtenido.has_value(), !esperado.isNull());
    if (obtenido)
        QCOMPARE(*obtenido, esperado);
}

// The text in Windows-1252: Latin-1, and the ellipsis, dashes and curly quotes of that code page.
QByteArray cp1252(const QString &texto)
{
    QByteArray bytes;
    for (const QChar c : texto) {
        switch (c.unicode()) {
        case u'…':
            bytes.append('\x85');
            break;
        case u'“':
            bytes.append('\x93');
            break;
        case u'”':
            bytes.append('\x94');
            break;
        case u'—':
            bytes.append('\x97');
            break;
        default:
            bytes.append(char(c.toLatin1()));
        }
    }
    return bytes;
}

} // namespace

class tst_LectorFountain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leeUnGuionConCadaTipoDeElemento()
    {
        const QByteArray guion = leerArchivo(QStringLiteral("completo.fountain"));
        QVERIFY(guion.contains("\r\n"));
        const QJsonArray esperado
            = QJsonDocument::fromJson(leerArchivo(QStringLiteral("completo.json"))).array();
        QCOMPARE(textoJson(elementosSinIds(LectorFountain::leer(guion))), textoJson(esperado));
    }

    void finesDeLineaYMarcaDeOrdenDanLoMismo()
    {
        const QByteArray crlf = leerArchivo(QStringLiteral("completo.fountain"));
        QByteArray lf = crlf;
        lf.replace("\r\n", "\n");
        QByteArray cr = lf;
        cr.replace('\n', '\r');
        const QByteArray esperado = textoJson(elementosSinIds(LectorFountain::leer(crlf)));
        QCOMPARE(textoJson(elementosSinIds(LectorFountain::leer(lf))), esperado);
        QCOMPARE(textoJson(elementosSinIds(LectorFountain::leer(cr))), esperado);
        QCOMPARE(textoJson(elementosSinIds(LectorFountain::leer("\xEF\xBB\xBF" + lf))), esperado);
    }

    // Each case of casos.json: a script ("texto") and the elements it reads to.
    void leeCadaCaso_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QJsonArray>("elementos");
        const QJsonArray casos
            = QJsonDocument::fromJson(leerArchivo(QStringLiteral("casos.json"))).array();
        QVERIFY(!casos.isEmpty());
        for (const QJsonValue &valor : casos) {
            const QJsonObject caso = valor.toObject();
            QTest::newRow(qPrintable(caso.value(QStringLiteral("caso")).toString()))
                << caso.value(QStringLiteral("texto")).toString()
                << caso.value(QStringLiteral("elementos")).toArray();
        }
    }

    void leeCadaCaso()
    {
        QFETCH(QString, texto);
        QFETCH(QJsonArray, elementos);
        QCOMPARE(textoJson(elementosSinIds(LectorFountain::leer(texto.toUtf8()))),
                 textoJson(elementos));
    }

    // The plain elements view texts their reading owns: a copy of it keeps them when the
    // original is gone, and they give the same records as the reading did.
    void unaCopiaDeLaLecturaConservaSusTextos()
    {
        const QByteArray guion = leerArchivo(QStringLiteral("completo.fountain"));
        std::optional<LectorFountain::Guion> original = LectorFountain::leerGuion(guion);
        const QByteArray esperado
            = textoJson(elementosSinIds(LectorFountain::registros(*original)));
        const LectorFountain::Guion copia = *original;
        original.reset();
        QCOMPARE(textoJson(elementosSinIds(LectorFountain::registros(copia))), esperado);
        QCOMPARE(esperado, textoJson(elementosSinIds(LectorFountain::leer(guion))));
    }

    // The records an import takes as JSON text are the records, written as QJsonDocument writes
    // them: the same keys in the same order, the same escapes, new ids of the same form.
    void losRegistrosEnTextoSonLosRegistros_data()
    {
        QTest::addColumn<QByteArray>("guion");
        QDirIterator archivos(QStringLiteral(DRAVELIN_DATOS_PRUEBA), {u"*.fountain"_s}, QDir::Files,
                              QDirIterator::Subdirectories);
        while (archivos.hasNext()) {
            QFile archivo(archivos.next());
            QVERIFY(archivo.open(QIODevice::ReadOnly));
            QTest::newRow(qPrintable(archivo.fileName())) << archivo.readAll();
        }
        QTest::newRow("comillas, barras y controles")
            << QByteArray("INT. \"CASA\" \\ PATIO - DÍA #1A#\n\nAna\tmira\x01 \x1f el \\*eco\\*."
                          "\n\nANA ^\n(\"sí\")\n🎬 Hola\x7f\n\nBETO ^\nChau.\n\n===\n");
        // Text of two, three and four bytes a character in UTF-8, page after page: the JSON text
        // comes out several times longer than the script has characters.
        QByteArray otrasEscrituras;
        for (int escena = 1; escena <= 300; ++escena) {
            otrasEscrituras
                += QStringLiteral("INT. ДОМ %1 — ДЕНЬ #%1#\n\n"
                                  "Анна *смотрит* в окно. "
                                  "東京の夜、雨が降る。🎬🌧\n\n"
                                  "БОРИС\nДа.\n\nАННА ^\n（小声で）\nЖдём \\*рассвета\\*.\n\n")
                       .arg(escena)
                       .toUtf8();
        }
        QTest::newRow("cirílico, japonés y emoji") << otrasEscrituras;
    }

    void losRegistrosEnTextoSonLosRegistros()
    {
        QFETCH(QByteArray, guion);
        const LectorFountain::Guion leido = LectorFountain::leerGuion(guion);
        const QByteArray texto = LectorFountain::registrosJson(leido);
        QJsonParseError fallo;
        const QJsonArray registros = QJsonDocument::fromJson(texto, &fallo).array();
        QCOMPARE(fallo.error, QJsonParseError::NoError);
        QCOMPARE(QJsonDocument(registros).toJson(QJsonDocument::Compact), texto);
        QCOMPARE(textoJson(elementosSinIds(registros)),
                 textoJson(elementosSinIds(LectorFountain::registros(leido))));
        QCOMPARE(LectorFountain::leerConPortada(guion).registros.size(), texto.size());
    }

    // Stray bytes in a UTF-8 file are read one by one as Windows-1252 (a byte undefined there as
    // U+FFFD), the letters around them stay as they are, and the reader says what it assumed.
    void losBytesQueNoSonUtf8SeLeenComoWindows1252()
    {
        const QJsonArray elementos = LectorFountain::leer(u"Ñandú cantó canción: Ana "_s.toUtf8()
                                                          + "\xff\xfe\x81 entra.\n\n\xc3");
        QCOMPARE(elementos.size(), 2);
        QCOMPARE(elementos[0].toObject().value(u"texto").toString(),
                 u"Ñandú cantó canción: Ana ÿþ\uFFFD entra."_s);
        QCOMPARE(elementos[1].toObject().value(u"texto").toString(), u"Ã"_s);
        QCOMPARE(LectorFountain::leerGuion(u"Ñandú "_s.toUtf8() + "\xff").codificacionSupuesta(),
                 std::optional(Codificacion::Tipo::utf8ConWindows1252));
    }

    // Which encoding a file is read in. A sequence that only UTF-8 writes hardly ever occurs by
    // chance in Windows-1252 text: a file with one is UTF-8, however many stray bytes it has, and
    // only the lines those are on are read as Windows-1252. A sequence that is valid UTF-8 by
    // chance reads as a character foreign to the letters around it, and counts against UTF-8.
    void laCodificacionSeEligePorLoQueElArchivoTiene_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<Codificacion::Tipo>("tipo");
        QTest::addColumn<bool>("supuesta");

        const QString parrafo = u"INT. COCINA - NOCHE\n\nMaría y el niño cantan una canción.\n\n"_s;
        const QString utf8 = parrafo.repeated(50);
        const QString frase = u"José está aquí. Señor Pérez, ¿qué?"_s;
        QTest::newRow("UTF-8 con una frase en Latin-1")
            << QByteArray(utf8.toUtf8() + frase.toLatin1()) << QString(utf8 + frase)
            << Codificacion::Tipo::utf8ConWindows1252 << true;
        QTest::newRow("UTF-8 con un byte suelto")
            << QByteArray(utf8.toUtf8() + "Jos\xE9.") << QString(utf8 + u"José."_s)
            << Codificacion::Tipo::utf8ConWindows1252 << true;
        const QString conSueltos = QString(parrafo + u"Caf\u00e9.\n\n"_s).repeated(50);
        QTest::newRow("UTF-8 con 50 bytes sueltos")
            << QByteArray(parrafo.toUtf8() + "Caf\xE9.\n\n").repeated(50) << conSueltos
            << Codificacion::Tipo::utf8ConWindows1252 << true;
        // Latin-1 letters, and the quotes and ellipsis that only Windows-1252 has.
        const QString latino = u"INT. CASA DE MARÍA - DÍA\n\n"_s + frase + u"\n\n"_s;
        const QByteArray comillas = "\x93"
                                    "Adi\xF3s\x94\x85\n\n";
        QTest::newRow("Windows-1252 entero")
            << QByteArray(latino.toLatin1() + comillas).repeated(50)
            << QString(latino + u"“Adiós”…\n\n"_s).repeated(50) << Codificacion::Tipo::windows1252
            << true;
        QTest::newRow("UTF-8 entero") << utf8.toUtf8() << utf8 << Codificacion::Tipo::utf8 << false;

        // A UTF-8 part stays UTF-8 however much larger the Windows-1252 part is.
        const QString titulo = u"Título: Canción\n\n"_s;
        const QString diez = QString(frase + u"\n"_s).repeated(10);
        QTest::newRow("título en UTF-8 y diez frases en Latin-1")
            << QByteArray(titulo.toUtf8() + diez.toLatin1()) << QString(titulo + diez)
            << Codificacion::Tipo::utf8ConWindows1252 << true;
        const QString letras = u"ñ"_s.repeated(150) + u"\n"_s;
        const QString sueltos = u"é"_s.repeated(151) + u"\n"_s;
        QTest::newRow("150 letras en UTF-8 y 151 bytes sueltos")
            << QByteArray(letras.toUtf8() + sueltos.toLatin1()) << QString(letras + sueltos)
            << Codificacion::Tipo::utf8ConWindows1252 << true;
        QTest::newRow("marca de UTF-8 y una frase en Latin-1")
            << QByteArray("\xEF\xBB\xBF" + parrafo.toUtf8() + frase.toLatin1())
            << QString(parrafo + frase) << Codificacion::Tipo::utf8ConWindows1252 << true;
        const QString reemplazo = u"Ana dice \uFFFD y María calla.\n"_s;
        QTest::newRow("un U+FFFD de verdad")
            << reemplazo.toUtf8() << reemplazo << Codificacion::Tipo::utf8 << false;
        // Capitals beside punctuation make pairs that are valid UTF-8 by chance (Ó and …, É and
        // the dash): a whole file in Windows-1252 is still read in it, and so is such a paragraph
        // pasted into UTF-8.
        const QString mayusculas = u"EL AVIÓN… DEL CAMIÓN” DE JOSÉ—¡Ya! Él llegó.\n"_s;
        QTest::newRow("mayúsculas junto a signos, en Windows-1252")
            << cp1252(mayusculas).repeated(20) << mayusculas.repeated(20)
            << Codificacion::Tipo::windows1252 << true;
        QTest::newRow("mayúsculas junto a signos, pegadas en UTF-8")
            << QByteArray(parrafo.toUtf8() + cp1252(mayusculas) + parrafo.toUtf8())
            << QString(parrafo + mayusculas + parrafo) << Codificacion::Tipo::utf8ConWindows1252
            << true;
        // A small letter with an accent and two signs make a valid sequence of three bytes by
        // chance ("sé…”" would be "s酔"), and a capital and a sign one of two ("JOSÉ—" would be
        // "JOSɗ"): an ideograph or a phonetic letter in the middle of a Spanish word is no UTF-8,
        // and the whole file is Windows-1252, its lines without stray bytes too.
        const QString noSe = u"INT. COCINA - NOCHE\n\nJOSÉ—\n\n—No sé…”, dijo ella.\n"_s;
        QTest::newRow("«é…”» y «JOSÉ—» en Windows-1252")
            << cp1252(noSe) << noSe << Codificacion::Tipo::windows1252 << true;
        const QString noLoSe = u"ANA\n«No lo sé…»\n\nJOSÉ—\n"_s;
        QTest::newRow("«é…»» en Windows-1252")
            << cp1252(noLoSe) << noLoSe << Codificacion::Tipo::windows1252 << true;
        const QString sinSueltos = u"ANA\nNo lo sé…» Ya me voy.\n"_s;
        QTest::newRow("«é…»» sin ningún byte suelto")
            << cp1252(sinSueltos) << sinSueltos << Codificacion::Tipo::windows1252 << true;
        // Greek and Cyrillic letters beside others of their kind are UTF-8, though they are
        // printable in Windows-1252 too ("Î“ÎµÎ¹Î±"): only the Latin-1 line is read in it.
        const QString griego
            = u"INT. ΣΠΙΤΙ - ΜΕΡΑ\n\nΓεια σου, κόσμε. Η Ελένη μπαίνει στο σπίτι.\n\n"_s.repeated(5);
        QTest::newRow("griego en UTF-8 con una línea en Latin-1")
            << QByteArray(griego.toUtf8() + frase.toLatin1() + '\n')
            << QString(griego + frase + u"\n"_s) << Codificacion::Tipo::utf8ConWindows1252 << true;
        const QString cirilico = u"INT. ДОМ - УТРО\n\nБОРИС\nПривет, мир. Добрый день.\n\n"_s;
        QTest::newRow("cirílico en UTF-8 con una línea en Latin-1")
            << QByteArray(cirilico.toUtf8() + frase.toLatin1() + '\n')
            << QString(cirilico + frase + u"\n"_s) << Codificacion::Tipo::utf8ConWindows1252
            << true;
        // So are the letters of other Latin alphabets whose bytes are no letter and punctuation
        // in Windows-1252.
        const QString otrosLatinos = u"Oktaş y Kieślowski.\n"_s;
        QTest::newRow("turco y polaco en UTF-8 con una línea en Latin-1")
            << QByteArray(otrosLatinos.toUtf8() + frase.toLatin1()) << QString(otrosLatinos + frase)
            << Codificacion::Tipo::utf8ConWindows1252 << true;
        // An ideograph beside a Latin letter whose bytes are no letter and punctuation in
        // Windows-1252 ("å¹´") says nothing against UTF-8.
        const QString fecha = u"Formato: %Y年%m月%d日\n"_s;
        QTest::newRow("ideogramas junto a letras latinas")
            << fecha.toUtf8() << fecha << Codificacion::Tipo::utf8 << false;
        // A capital with an accent and an ellipsis or a dash, read in UTF-8, is a phonetic letter
        // or a combining mark in the middle of a word.
        const QString puntos = u"JOSÉ…\nAQUÍ—\n"_s;
        QTest::newRow("«JOSÉ…» y «AQUÍ—» sin ningún byte suelto")
            << cp1252(puntos) << puntos << Codificacion::Tipo::windows1252 << true;
        // Ideographs and kana beside each other stay UTF-8 beside a Latin-1 line.
        const QString japones = u"INT. TOKIO - NOCHE\n\n東京の夜、雨が降る。\n\n"_s;
        QTest::newRow("japonés en UTF-8 con una línea en Latin-1")
            << QByteArray(japones.toUtf8() + frase.toLatin1() + '\n')
            << QString(japones + frase + u"\n"_s) << Codificacion::Tipo::utf8ConWindows1252 << true;
        // A capital A with a tilde closing a Portuguese word and an ellipsis, a guillemet, a
        // dash or a quote is a Latin-1 letter in UTF-8 ("IRMÃ…" would be "IRMÅ", "IRMÃ»" "IRMû"):
        // a small letter after capitals, or a sign stuck to a letter, is no UTF-8, and a capital
        // says nothing either way.
        const QString irma = u"INT. CASA DA IRMÃ - NOITE\n\nA irmã abre a porta. Não diz nada.\n\n"
                             u"IRMÃ…\n\n«IRMÃ» disse ela, e a MAÇÃ—caiu.\n\nJOÃO\n"
                             u"Ele disse “IRMÔ. Não a tua.\n"_s;
        QTest::newRow("portugués en Windows-1252 con «Ã» junto a signos")
            << cp1252(irma) << irma << Codificacion::Tipo::windows1252 << true;
        const QString irmaSinSueltos = u"IRMÃ…\nIRMÃ» disse\nIRMÃ—\n"_s;
        QTest::newRow("«IRMÃ…» e «IRMÃ» disse» sin ningún byte suelto")
            << cp1252(irmaSinSueltos) << irmaSinSueltos << Codificacion::Tipo::windows1252 << true;
        QTest::newRow("portugués en Windows-1252 pegado en UTF-8")
            << QByteArray(parrafo.toUtf8() + cp1252(irma) + parrafo.toUtf8())
            << QString(parrafo + irma + parrafo) << Codificacion::Tipo::utf8ConWindows1252 << true;
        // A file without stray bytes is not judged whole: one line in Windows-1252 among lines in
        // UTF-8 is read in it.
        QTest::newRow("«JOSÉ—» en Windows-1252 en un UTF-8 sin bytes sueltos")
            << QByteArray(utf8.toUtf8() + cp1252(u"JOSÉ—\n"_s) + parrafo.toUtf8())
            << QString(utf8 + u"JOSÉ—\n"_s + parrafo) << Codificacion::Tipo::utf8ConWindows1252
            << true;
        // In a line with both, a sequence that makes no sense in UTF-8 is read in Windows-1252
        // ("OÙ…" would be "Oم…").
        const QString ou = u"OÙ…” dit-elle.\n"_s;
        QTest::newRow("«OÙ…”» en Windows-1252 en una línea en UTF-8")
            << QByteArray(u"Canción de AMÉLIE: "_s.toUtf8() + cp1252(ou))
            << QString(u"Canción de AMÉLIE: "_s + ou) << Codificacion::Tipo::utf8ConWindows1252
            << true;
        // Phonetic letters between Latin ones are UTF-8 where their bytes would be a capital
        // after a small letter and a closing quote before a letter ("sɔgɔma" would be
        // "sÉ”gÉ”ma").
        const QString bambara = u"I ni sɔgɔma, Fanta. A bɛ di?\n"_s;
        QTest::newRow("letras fonéticas junto a latinas en UTF-8")
            << bambara.toUtf8() << bambara << Codificacion::Tipo::utf8 << false;
        // A vertical tab is a word processor's line break inside a paragraph, and a DOS
        // end-of-file mark after the text no part of it.
        const QString conTabuladorVertical = u"INT. CASA - DÍA\n\nAna entra.\vSe sienta.\n"_s;
        QTest::newRow("tabulador vertical y fin de archivo de DOS")
            << QByteArray(conTabuladorVertical.toUtf8() + "\x1A") << conTabuladorVertical
            << Codificacion::Tipo::utf8 << false;
        const QString latinoConFin = u"Jos\u00e9 est\u00e1 aqu\u00ed.\vY se va.\n"_s;
        QTest::newRow("Windows-1252 con tabulador vertical y fin de archivo de DOS")
            << QByteArray(latinoConFin.toLatin1() + "\x1A\x1A") << latinoConFin
            << Codificacion::Tipo::windows1252 << true;
    }

    void laCodificacionSeEligePorLoQueElArchivoTiene()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, texto);
        QFETCH(Codificacion::Tipo, tipo);
        QFETCH(bool, supuesta);
        const std::optional<Codificacion::Texto> leido = Codificacion::decodificar(bytes);
        QVERIFY(leido);
        QCOMPARE(leido->texto, texto);
        QCOMPARE(leido->tipo, tipo);
        QCOMPARE(leido->supuesta, supuesta);
    }

    // The line breaks of other programs: a form feed (a new page of a text file) and a vertical
    // tab (a word processor's line break inside a paragraph) part lines as a line feed does, and a
    // DOS end-of-file mark after the text is no part of it.
    void losSaltosDeOtrosProgramasPartenLineas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("conSaltos");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("salto de página en un párrafo")
            << QByteArray("Hola\fmundo.") << QByteArray("Hola\nmundo.")
            << QStringList {u"Hola mundo."_s};
        QTest::newRow("salto de página entre escenas")
            << u"INT. CASA - DÍA\n\nAna sale.\n\fEXT. CALLE - NOCHE\n\nLlueve.\n"_s.toUtf8()
            << u"INT. CASA - DÍA\n\nAna sale.\n\nEXT. CALLE - NOCHE\n\nLlueve.\n"_s.toUtf8()
            << QStringList {u"INT. CASA - DÍA"_s, u"Ana sale."_s, u"EXT. CALLE - NOCHE"_s,
                            u"Llueve."_s};
        QTest::newRow("tabulador vertical en un diálogo")
            << QByteArray("ANA\nHola.\vAdi\xC3\xB3s.\n")
            << QByteArray("ANA\nHola.\nAdi\xC3\xB3s.\n")
            << QStringList {u"ANA"_s, u"Hola. Adiós."_s};
        QTest::newRow("fin de archivo de DOS")
            << QByteArray("INT. CASA - D\xCD"
                          "A\r\n\r\nAna sale.\r\n\x1A")
            << QByteArray("INT. CASA - D\xCD"
                          "A\r\n\r\nAna sale.\r\n")
            << QStringList {u"INT. CASA - DÍA"_s, u"Ana sale."_s};
    }

    void losSaltosDeOtrosProgramasPartenLineas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, conSaltos);
        QFETCH(QStringList, textos);
        const QJsonArray elementos = LectorFountain::leer(bytes);
        QStringList leidos;
        for (const QJsonValue &elemento : elementos)
            leidos.append(elemento[u"texto"].toString());
        QCOMPARE(leidos, textos);
        QCOMPARE(textoJson(elementosSinIds(elementos)),
                 textoJson(elementosSinIds(LectorFountain::leer(conSaltos))));
    }

    // A picture is no text in any encoding, whatever valid sequences it holds by chance.
    void unaFotoNoEsTexto()
    {
        QFile foto(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/servicio/foto-locacion.jpg"));
        QVERIFY(foto.open(QIODevice::ReadOnly));
        QCOMPARE(Codificacion::decodificar(foto.readAll()).has_value(), false);
    }

    // A control character other than tab, line feed, form feed and carriage return is the same
    // byte in every reading, and no text has one; random bytes without a NUL have many.
    void unControlNoEsTexto_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QRandomGenerator azar(1252);
        QByteArray sinNul;
        for (int i = 0; i < 4096; ++i)
            sinNul.append(char(azar.bounded(1, 256)));
        QTest::newRow("bytes al azar sin NUL") << sinNul;
        QTest::newRow("0x01 en UTF-8") << u"INT. CASA - DÍA\n\nAna\x01 entra.\n"_s.toUtf8();
        QTest::newRow("ESC en Latin-1") << QByteArray("Ana \x1B[1mentra\x1B[0m y dice: qu\xE9.\n");
        QTest::newRow("0x01 en UTF-16") << QByteArray("\xFF\xFE"
                                                      "A\0n\0a\0\x01\0",
                                                      10);
    }

    void unControlNoEsTexto()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(Codificacion::decodificar(bytes).has_value(), false);
    }

    // What an import takes from a file in another encoding, read from disk as opening a
    // ".fountain" reads it: each line in the letters it was written in, and the encoding assumed.
    void unFountainEnOtraCodificacionSeLeeConSusLetras_data()
    {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<Codificacion::Tipo>("tipo");
        const QString frase = u"José está aquí. Señor Pérez, ¿qué?"_s;
        QTest::newRow("Windows-1252 con «é…”» y «JOSÉ—»")
            << u"no-se-windows1252.fountain"_s
            << QStringList {u"INT. COCINA - NOCHE"_s, u"JOSÉ—"_s, u"—No sé…”, dijo ella."_s,
                            u"«No lo sé…»"_s}
            << Codificacion::Tipo::windows1252;
        QTest::newRow("griego en UTF-8 con una línea en Latin-1")
            << u"griego-con-latin1.fountain"_s
            << QStringList {u"INT. ΣΠΙΤΙ - ΜΕΡΑ"_s,
                            u"Γεια σου, κόσμε. Η Ελένη μπαίνει στο σπίτι."_s, frase}
            << Codificacion::Tipo::utf8ConWindows1252;
        QTest::newRow("cirílico en UTF-8 con una línea en Latin-1")
            << u"cirilico-con-latin1.fountain"_s
            << QStringList {u"INT. ДОМ - УТРО"_s, u"БОРИС"_s, u"Привет, мир. Добрый день."_s, frase}
            << Codificacion::Tipo::utf8ConWindows1252;
        // As a word processor saves it: a vertical tab inside a paragraph, and a DOS end-of-file
        // mark after the text.
        QTest::newRow("portugués en Windows-1252 con «Ã» junto a signos")
            << u"portugues-windows1252.fountain"_s
            << QStringList {u"INT. CASA DA IRMÃ - NOITE"_s,
                            u"A irmã abre a porta. Não diz nada."_s,
                            u"IRMÃ…"_s,
                            u"(baixinho)"_s,
                            u"Quem é?"_s,
                            u"JOÃO"_s,
                            u"«IRMÃ» disse ele—e a MAÇÃ—caiu."_s}
            << Codificacion::Tipo::windows1252;
        QTest::newRow("una línea en Windows-1252 en UTF-8 sin bytes sueltos")
            << u"jose-windows1252-en-utf8.fountain"_s
            << QStringList {u"INT. COCINA - NOCHE"_s, u"María y el niño cantan una canción."_s,
                            u"JOSÉ—"_s, u"¿Qué cantáis?"_s}
            << Codificacion::Tipo::utf8ConWindows1252;
    }

    void unFountainEnOtraCodificacionSeLeeConSusLetras()
    {
        QFETCH(QString, archivo);
        QFETCH(QStringList, textos);
        QFETCH(Codificacion::Tipo, tipo);
        const LectorFountain::Lectura lectura
            = LectorFountain::leerConPortada(leerArchivo(u"codificaciones/"_s + archivo));
        QStringList leidos;
        for (const QJsonValue &elemento : QJsonDocument::fromJson(lectura.registros).array())
            leidos.append(elemento[u"texto"].toString());
        QCOMPARE(leidos, textos);
        QCOMPARE(lectura.codificacionSupuesta, std::optional(tipo));
    }

    // A file that is no UTF-8 at all, and printable text in Windows-1252, is read in that code
    // page (of which Latin-1 is a part), and the reader says it assumed so; a byte-order mark
    // decides by itself.
    void unArchivoQueNoEsUtf8SeLeeComoWindows1252_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<bool>("supuesta");
        QTest::newRow("Latin-1") << QByteArray("INT. CASA DE MAR\xCD"
                                               "A - D\xCD"
                                               "A\n\nMar\xED"
                                               "a abre el caj\xF3n.\n")
                                 << QStringList {u"INT. CASA DE MARÍA - DÍA"_s,
                                                 u"María abre el cajón."_s}
                                 << true;
        QTest::newRow("comillas y puntos de Windows-1252")
            << QByteArray("\x93Ya voy\x94, dice Ana\x85 y se va.\n")
            << QStringList {u"“Ya voy”, dice Ana… y se va."_s} << true;
        QTest::newRow("bytes sueltos que no son UTF-8")
            << QByteArray("Ana \xff\xfe entra.\n\n\xc3") << QStringList {u"Ana ÿþ entra."_s, u"Ã"_s}
            << true;
        QTest::newRow("UTF-16 con su marca")
            << QByteArray("\xFF\xFEM\0a\0r\0\xED\0a\0 \0e\0n\0t\0r\0a\0.\0", 26)
            << QStringList {u"María entra."_s} << false;
        QTest::newRow("UTF-8 con su marca") << QByteArray("\xEF\xBB\xBFMar\xC3\xAD"
                                                          "a entra.\n")
                                            << QStringList {u"María entra."_s} << false;
    }

    void unArchivoQueNoEsUtf8SeLeeComoWindows1252()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, textos);
        QFETCH(bool, supuesta);
        const LectorFountain::Guion guion = LectorFountain::leerGuion(bytes);
        QStringList leidos;
        for (const QJsonValue &elemento : LectorFountain::registros(guion))
            leidos.append(elemento[u"texto"].toString());
        QCOMPARE(leidos, textos);
        QCOMPARE(guion.codificacionSupuesta(),
                 supuesta ? std::optional(Codificacion::Tipo::windows1252) : std::nullopt);
    }

    // A no-break space (or any other space separator) after a cue is trimmed by the Fountain and
    // the .guion readers alike, so a script brought in either way has one WILL, not two.
    void losDosLectoresRecortanLosMismosBlancos_data()
    {
        QTest::addColumn<QString>("blanco");
        for (const char16_t blanco : {u'\u00a0', u'\u2007', u'\u3000', u'\u2028', u'\t', u'\v'})
            QTest::newRow(qPrintable(QStringLiteral("U+%1").arg(int(blanco), 4, 16, QChar(u'0'))))
                << QString(QChar(blanco));
    }

    void losDosLectoresRecortanLosMismosBlancos()
    {
        QFETCH(QString, blanco);
        const QString nombre = blanco + QStringLiteral("WILL") + blanco;
        const QString texto = QStringLiteral("\n") + nombre + QStringLiteral("\nHola.");
        const QJsonArray fountain = LectorFountain::leer(texto.toUtf8());
        // A vertical tab is no blank but a word processor's line break, which parts lines of a
        // Fountain file as a line feed does; XML has none.
        if (blanco == u"\v") {
            QString partido = texto;
            partido.replace(u'\v', u'\n');
            QCOMPARE(textoJson(elementosSinIds(fountain)),
                     textoJson(elementosSinIds(LectorFountain::leer(partido.toUtf8()))));
            return;
        }
        QCOMPARE(fountain.first()[QStringLiteral("tipo")].toString(), QStringLiteral("character"));
        QCOMPARE(fountain.first()[QStringLiteral("texto")].toString(), QStringLiteral("WILL"));

        QString escapado;
        for (const QChar c : nombre)
            escapado += c == u'W' || c == u'I' || c == u'L'
                ? QString(c)
                : QStringLiteral("&#%1;").arg(c.unicode());
        const QJsonObject guion = LectorGuion::leer(
            (QStringLiteral("<Guion><Contenido><Elemento tipo=\"character\"><Texto>") + escapado
             + QStringLiteral("</Texto></Elemento></Contenido></Guion>"))
                .toUtf8());
        QCOMPARE(guion[QStringLiteral("contenido")][0][QStringLiteral("texto")].toString(),
                 QStringLiteral("WILL"));
    }

    void enfasis_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("plano");
        QTest::addColumn<QString>("html");

        QTest::newRow("cursiva") << "*hola*"
                                 << "hola" << cursiva + "hola" + cierre;
        QTest::newRow("negrita") << "**hola**"
                                 << "hola" << negrita + "hola" + cierre;
        QTest::newRow("negrita cursiva") << "***hola***"
                                         << "hola" << negrita + cursiva + "hola" + cierre + cierre;
        QTest::newRow("cuatro o más es cursiva") << "****hola****"
                                                 << "hola" << cursiva + "hola" + cierre;
        QTest::newRow("subrayado") << "_hola_"
                                   << "hola" << subrayado + "hola" + cierre;
        QTest::newRow("asteriscos escapados") << "\\*hola\\*"
                                              << "*hola*" << QString();
        QTest::newRow("subrayado escapado") << "\\_hola\\_"
                                            << "_hola_" << QString();
        QTest::newRow("barra ante otra cosa") << "a\\b"
                                              << "a\\b" << QString();
        QTest::newRow("las marcas de dentro se quedan")
            << "**una *palabra* dentro**"
            << "una *palabra* dentro" << negrita + "una *palabra* dentro" + cierre;
        QTest::newRow("cierre de otra longitud se salta")
            << "*uno** dos*"
            << "uno** dos" << cursiva + "uno** dos" + cierre;
        QTest::newRow("asterisco sin cerrar") << "*sin cerrar"
                                              << "*sin cerrar" << QString();
        QTest::newRow("subrayado sin cerrar") << "sin_cerrar"
                                              << "sin_cerrar" << QString();
        QTest::newRow("subrayado doble se salta") << "_uno__dos_"
                                                  << "uno__dos" << subrayado + "uno__dos" + cierre;
        QTest::newRow("ampersand con énfasis") << "A & *B*"
                                               << "A & B"
                                               << "A &amp; " + cursiva + "B" + cierre;
        QTest::newRow("el resto se escapa")
            << "Una *palabra* <aquí> \"y\" 'ya'"
            << "Una palabra <aquí> \"y\" 'ya'"
            << "Una " + cursiva + "palabra" + cierre + " &lt;aquí&gt; &quot;y&quot; &#039;ya&#039;";
        QTest::newRow("lo de dentro se escapa") << "*<b>*"
                                                << "<b>" << cursiva + "&lt;b&gt;" + cierre;
        QTest::newRow("sin énfasis no hay html") << "sin <énfasis>"
                                                 << "sin <énfasis>" << QString();
        QTest::newRow("varios") << "*a* y _b_"
                                << "a y b"
                                << cursiva + "a" + cierre + " y " + subrayado + "b" + cierre;
        QTest::newRow("letra compuesta dentro") << "*e\u0301*"
                                                << "e\u0301" << cursiva + "e\u0301" + cierre;
        QTest::newRow("asterisco con acento no es marca") << "*\u0301a*"
                                                          << "*\u0301a*" << QString();
        QTest::newRow("vacío") << ""
                               << "" << QString();
        QTest::newRow("barra escapada") << "C:\\\\dir\\*"
                                        << "C:\\dir*" << QString();
        QTest::newRow("escapes dentro de un énfasis")
            << "_a \\*b\\* \\_c\\__"
            << "a *b* _c_" << subrayado + "a *b* _c_" + cierre;
        QTest::newRow("un cierre escapado no cierra") << "*a\\*"
                                                      << "*a*" << QString();
        QTest::newRow("anidado negrita cursiva subrayado")
            << "***_x_***"
            << "x" << negrita + cursiva + subrayado + "x" + cierre + cierre + cierre;
        QTest::newRow("anidado subrayado negrita")
            << "_**x**_"
            << "x" << subrayado + negrita + "x" + cierre + cierre;
        QTest::newRow("anidado negrita subrayado")
            << "**_x_**"
            << "x" << negrita + subrayado + "x" + cierre + cierre;
        QTest::newRow("anidado cursiva subrayado")
            << "*_x_*"
            << "x" << cursiva + subrayado + "x" + cierre + cierre;
        QTest::newRow("anidado subrayado cursiva")
            << "_*x*_"
            << "x" << subrayado + cursiva + "x" + cierre + cierre;
        QTest::newRow("una fila de subrayados")
            << QString(9, u'_') << QString(7, u'_') << QString(7, u'_') + subrayado + cierre;
    }

    void enfasis()
    {
        QFETCH(QString, texto);
        QFETCH(QString, plano);
        QFETCH(QString, html);
        const LectorFountain::TextoYHtml resultado = LectorFountain::enfasis(texto);
        QCOMPARE(resultado.texto, plano);
        compararHtml(resultado.html, html);
    }

    void procesarParrafo_data()
    {
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("html");

        QTest::newRow("sin líneas") << QStringList() << "" << QString();
        QTest::newRow("una línea sin énfasis") << QStringList {"Hola."} << "Hola." << QString();
        QTest::newRow("una línea con énfasis") << QStringList {"Hola *tú* & yo"} << "Hola tú & yo"
                                               << "Hola " + cursiva + "tú" + cierre + " &amp; yo";
        QTest::newRow("salto duro") << QStringList {"Uno.  ", "Dos."} << "Uno. Dos."
                                    << "Uno.<br>Dos.";
        QTest::newRow("todo salto de línea se queda") << QStringList {"Uno.", "Dos."} << "Uno. Dos."
                                                      << "Uno.<br>Dos.";
        QTest::newRow("la última línea no salta") << QStringList {"Uno.", "Dos.  "} << "Uno. Dos."
                                                  << "Uno.<br>Dos.";
        QTest::newRow("retornos al final") << QStringList {"Uno.  \r\r", "Dos."} << "Uno. Dos."
                                           << "Uno.<br>Dos.";
        QTest::newRow("varias líneas se escapan")
            << QStringList {"a < b", "*c*", "d"} << "a < b c d"
            << "a &lt; b<br>" + cursiva + "c" + cierre + "<br>d";
        QTest::newRow("blancos recortados") << QStringList {"  Uno  ", "\tDos\t"} << "Uno Dos"
                                            << "Uno<br>Dos";
    }

    void procesarParrafo()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QString, texto);
        QFETCH(QString, html);
        const LectorFountain::TextoYHtml resultado = LectorFountain::procesarParrafo(lineas);
        QCOMPARE(resultado.texto, texto);
        compararHtml(resultado.html, html);
    }

    void esMayusculas_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("mayusculas");
        QTest::newRow("transición") << "CUT TO:" << true;
        QTest::newRow("con acento") << "CAMIÓN" << true;
        QTest::newRow("con blancos") << "  ANA (O.S.)\t" << true;
        QTest::newRow("número romano") << "\u216B" << true;
        QTest::newRow("letras sin caja") << "\u65E5\u672C" << true;
        QTest::newRow("cifras") << "123" << false;
        QTest::newRow("signos") << "!!!!" << false;
        QTest::newRow("mezcla") << "Cut to:" << false;
        QTest::newRow("ese aguda") << "STRAßE" << false;
        QTest::newRow("vacío") << "" << false;
        QTest::newRow("blancos") << " \t " << false;
    }

    void esMayusculas()
    {
        QFETCH(QString, texto);
        QFETCH(bool, mayusculas);
        QCOMPARE(LectorFountain::esMayusculas(texto), mayusculas);
    }

    void esInicioForzado_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<bool>("forzado");
        QTest::newRow("vacía") << "" << false;
        QTest::newRow("salto") << "===" << true;
        QTest::newRow("salto largo") << "======" << true;
        QTest::newRow("dos iguales") << "==" << false;
        QTest::newRow("encabezado") << ".FLASHBACK" << true;
        QTest::newRow("puntos suspensivos") << "...y" << false;
        QTest::newRow("punto con acento") << ".\u0301y" << false;
        QTest::newRow("centrado o transición") << ">FIN" << true;
        QTest::newRow("acción") << "!Ana" << true;
        QTest::newRow("personaje") << "@ana" << true;
        QTest::newRow("paréntesis") << "(pausa)" << false;
        QTest::newRow("texto") << "Ana entra." << false;
    }

    void esInicioForzado()
    {
        QFETCH(QString, linea);
        QFETCH(bool, forzado);
        QCOMPARE(LectorFountain::esInicioForzado(linea), forzado);
    }

    void necesitaForzarAccion_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("necesita");
        QTest::newRow("vacío") << "" << false;
        QTest::newRow("blancos") << "  \t" << false;
        for (const char *marca : {"@ana", "> x", ".x", "!x", "=x", "~x", "#x"})
            QTest::newRow(marca) << QString::fromUtf8(marca) << true;
        QTest::newRow("nota") << "[[nota]]" << true;
        QTest::newRow("corchete") << "[nota]" << false;
        QTest::newRow("encabezado") << "INT. CASA" << true;
        QTest::newRow("encabezado con blancos") << "  int casa" << true;
        QTest::newRow("transición") << "CORTE A:" << true;
        // Other readers take these for transitions without "TO:".
        QTest::newRow("fundido de salida") << "FADE OUT." << true;
        QTest::newRow("fundido a negro") << "  FADE TO BLACK." << true;
        QTest::newRow("corte a negro") << "CUT TO BLACK." << true;
        QTest::newRow("fundido de salida en minúsculas") << "fade out." << false;
        QTest::newRow("fundido de salida sin punto") << "FADE OUT" << false;
        QTest::newRow("transición con blancos") << "  CUT TO:  " << true;
        QTest::newRow("transición en minúsculas") << "Cut to:" << false;
        QTest::newRow("plano") << "CLOSE ON THE GUN" << false;
        QTest::newRow("acción") << "Ana corre." << false;
    }

    void necesitaForzarAccion()
    {
        QFETCH(QString, texto);
        QFETCH(bool, necesita);
        QCOMPARE(LectorFountain::necesitaForzarAccion(texto), necesita);
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_LectorFountain)
#include "tst_LectorFountain.moc"
