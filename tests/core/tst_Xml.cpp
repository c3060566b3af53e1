/*
 * Runs Xml::recorrer over whole documents held in memory and checks what it reports to its
 * receiver and what it refuses. Escritura turns the calls to abrir, texto and cerrar into one
 * string and counts the open elements, so a test compares the string with the expected walk and
 * then checks that the count is back at zero. Malformed input is judged by the returned bool. The
 * last test covers Xml::Nombres, the table that shares name strings.
 */
#include "lectores/Xml.h"

#include "RegistroPruebas.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The walk written down as one text: "<name a=value>" on opening, "</>" on closing and the text
// pieces joined between them, so a whole walk can be compared at once.
class Escritura : public Xml::Receptor
{
public:
    QString escrito;
    int abiertos = 0;
    int mayorProfundidad = 0;

    void abrir(QByteArrayView nombre, QList<Xml::Atributo> &atributos) override
    {
        escrito += u'<' + QString::fromUtf8(nombre);
        for (const Xml::Atributo &atributo : atributos)
            escrito += u' ' + QString::fromUtf8(atributo.nombre) + u'=' + atributo.valor;
        escrito += u'>';
        // The increment comes first so the depth includes the element being opened: the root alone
        // gives 1.
        mayorProfundidad = std::max(mayorProfundidad, ++abiertos);
    }
    void cerrar() override
    {
        escrito += u"</>"_s;
        --abiertos;
    }
    void texto(QStringView texto) override { escrito += texto; }
};

} // namespace

class tst_Xml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unDocumentoBienFormadoSeRecorreEnOrden_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("recorrido");
        QTest::newRow("elementos, atributos y texto")
            << QByteArray("<?xml version=\"1.0\"?>\n<a x=\"1\" y='dos'>uno<b/>tres<c>4</c></a>\n")
            << u"<a x=1 y=dos>uno<b></>tres<c>4</></>"_s;
        // The numeric references are decimal 65 (A) and 128512 (the emoji) and hexadecimal 42 (B)
        // and F1 (ñ). The resolved "<" and "&" reach the receiver as plain characters and are not
        // read again as markup.
        QTest::newRow("las cinco entidades y las referencias de carácter")
            << QByteArray("<a v=\"&lt;&amp;&quot;\">&gt;&apos;&#65;&#x42;&#xF1;&#128512;</a>")
            << u"<a v=<&\">>'ABñ😀</>"_s;
        QTest::newRow("CDATA como texto, sin resolver nada")
            << QByteArray("<a>x<![CDATA[&amp; <b>]]>y</a>") << u"<a>x&amp; <b>y</>"_s;
        // Both CR LF and a lone CR become one LF, as XML asks, so "x\r\ny\rz" is received as three
        // lines.
        QTest::newRow("fines de línea en el texto")
            << QByteArray("<a>x\r\ny\rz</a>") << u"<a>x\ny\nz</>"_s;
        // CR LF counts as one line end and gives one space, and the tab gives another. The line
        // feed written as &#10; is kept, which is how a document puts a real one in an attribute.
        QTest::newRow("blancos de un atributo normalizados, los escritos como referencia no")
            << QByteArray("<a v=\"x\r\ny\tz&#10;w\"/>") << u"<a v=x y z\nw></>"_s;
        QTest::newRow("comentarios e instrucciones fuera de la raíz")
            << QByteArray("<!-- c --><?pi x?><a/><!-- d -->\n") << u"<a></>"_s;
        QTest::newRow("nombres con prefijo tal como se escriben")
            << QByteArray("<x:a x:b=\"1\" xmlns:x=\"urn:x\"/>")
            << u"<x:a x:b=1 xmlns:x=urn:x></>"_s;
        // The bytes are read as UTF-8 whatever the declaration says; read as ISO-8859-1, the two
        // bytes of Ñ would come out as two characters.
        QTest::newRow("una declaración de codificación no cambia la lectura")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Ñ</a>")
            << u"<a>Ñ</>"_s;
        QTest::newRow("un texto de sólo blancos se conserva")
            << QByteArray("<a> <b/> </a>") << u"<a> <b></> </>"_s;
    }

    void unDocumentoBienFormadoSeRecorreEnOrden()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, recorrido);
        Escritura receptor;
        QVERIFY(Xml::recorrer(xml, receptor));
        QCOMPARE(receptor.escrito, recorrido);
        // A successful walk must pair each abrir with a cerrar, also for an empty element such as
        // <b/>.
        QCOMPARE(receptor.abiertos, 0);
    }

    void loQueNoEsXmlBienFormadoSeRechaza_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("vacío") << QByteArray();
        QTest::newRow("sin raíz") << QByteArray("<!-- nada -->");
        QTest::newRow("texto sin elementos") << QByteArray("Title: El faro\n");
        QTest::newRow("texto antes de la raíz") << QByteArray("hola<a/>");
        QTest::newRow("texto después de la raíz") << QByteArray("<a/>hola");
        QTest::newRow("dos raíces") << QByteArray("<a/><a/>");
        QTest::newRow("sin cerrar") << QByteArray("<a><b>");
        QTest::newRow("cierre cruzado") << QByteArray("<a><b></a></b>");
        QTest::newRow("atributo repetido") << QByteArray("<a x=\"1\" x=\"2\"/>");
        QTest::newRow("menor que en un atributo") << QByteArray("<a x=\"<\"/>");
        QTest::newRow("entidad no declarada") << QByteArray("<a>&nbsp;</a>");
        QTest::newRow("entidad no declarada en un atributo") << QByteArray("<a x=\"&foo;\"/>");
        QTest::newRow("ampersand suelto") << QByteArray("<a>a & b</a>");
        QTest::newRow("referencia a un carácter nulo") << QByteArray("<a>&#0;</a>");
        // U+D800 is half of a UTF-16 surrogate pair and not a character by itself, so a reference
        // can't name it.
        QTest::newRow("referencia a un sustituto") << QByteArray("<a>&#xD800;</a>");
        // One past U+10FFFF, the last Unicode code point.
        QTest::newRow("referencia enorme") << QByteArray("<a>&#x110000;</a>");
        QTest::newRow("fin de CDATA en el texto") << QByteArray("<a>]]></a>");
        QTest::newRow("carácter de control") << QByteArray("<a>\x01</a>");
        // These three bytes are valid UTF-8 for U+FFFF, so decoding alone doesn't refuse them; XML
        // leaves that code point out of its characters.
        QTest::newRow("no carácter U+FFFF") << QByteArray("<a>\xEF\xBF\xBF</a>");
        // C3 opens a two-byte sequence and 28, an opening parenthesis, can't continue it.
        QTest::newRow("UTF-8 no válido") << QByteArray("<a>\xC3\x28</a>");
        // The single space before it is enough: the declaration must start at the first byte.
        QTest::newRow("declaración XML que no está al principio")
            << QByteArray(" <?xml version=\"1.0\"?><a/>");
        QTest::newRow("declaración XML dentro de un elemento")
            << QByteArray("<a><?xml version=\"1.0\"?></a>");
        // XML itself allows a DOCTYPE here. The walker refuses it even without declarations, so
        // entities beyond the five predefined ones can't be introduced.
        QTest::newRow("DOCTYPE antes de la raíz") << QByteArray("<!DOCTYPE a><a/>");
        QTest::newRow("DOCTYPE con entidades")
            << QByteArray("<!DOCTYPE a [<!ENTITY x \"y\">]><a>&x;</a>");
        QTest::newRow("DOCTYPE dentro de un elemento") << QByteArray("<a><!DOCTYPE a></a>");
    }

    void loQueNoEsXmlBienFormadoSeRechaza()
    {
        QFETCH(QByteArray, xml);
        Escritura receptor;
        // The walk may have called the receiver before reaching the fault, so its contents mean
        // nothing after a false and are not compared.
        QVERIFY(!Xml::recorrer(xml, receptor));
    }

    // The walk holds no stack of its own per level: a file nested far deeper than any call
    // stack could follow is walked to the end and every element closed.
    void unAnidamientoProfundoSeRecorreEntero()
    {
        const int profundidad = 300000;
        // About 2.1 MB: 300,000 opening tags of 3 bytes, one character and 300,000 closing tags of
        // 4.
        const QByteArray xml = QByteArray("<b>").repeated(profundidad) + "x"
            + QByteArray("</b>").repeated(profundidad);
        Escritura receptor;
        QVERIFY(Xml::recorrer(xml, receptor));
        QCOMPARE(receptor.mayorProfundidad, profundidad);
        QCOMPARE(receptor.abiertos, 0);
    }

    // Names come back as the same shared text, and an endless supply of distinct names is still
    // answered, each with its own text.
    void losNombresSeCompartenYNoSeAgotan()
    {
        Xml::Nombres nombres;
        const QString primero = nombres.compartido("Elemento");
        const QString segundo = nombres.compartido("Elemento");
        QCOMPARE(segundo, u"Elemento"_s);
        // Equal pointers mean both strings use the same buffer; comparing the text alone would
        // also pass with two copies.
        QCOMPARE(segundo.constData(), primero.constData());
        for (int i = 0; i < 200; ++i)
            QCOMPARE(nombres.compartido(QByteArray("n" + QByteArray::number(i))),
                     u"n"_s + QString::number(i));
        // After 200 other names the first one must still give its original buffer, so the table
        // may not drop or replace it to make room.
        QCOMPARE(nombres.compartido("Elemento").constData(), primero.constData());
    }
};

REGISTRAR_PRUEBA_SIN_GUI(tst_Xml)
#include "tst_Xml.moc"
