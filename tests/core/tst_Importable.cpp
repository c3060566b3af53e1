#include "lectores/ErrorFormato.h"
#include "lectores/Importable.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray datos(const QString &ruta)
{
    QFile archivo(QStringLiteral(DRAVELIN_DATOS_PRUEBA "/") + ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        qFatal("Falta el archivo de prueba %s", qPrintable(ruta));
    return archivo.readAll();
}

// The start of a JPEG as cameras write it (markers, a JFIF header with its NUL), then bytes of
// every value, as compressed picture data is.
QByteArray jpeg()
{
    QByteArray bytes = QByteArray::fromHex("ffd8ffe000104a46494600010101004800480000ffdb0043");
    for (int i = 0; i < 4096; ++i)
        bytes.append(char((i * 37 + 11) % 256));
    return bytes + QByteArray::fromHex("ffd9");
}

// A Fountain script where `rotos` single bytes that are not UTF-8 stand in the action lines.
QByteArray fountainCon(int rotos)
{
    QByteArray texto = "INT. CASA - DÍA\n\nAna entra.\n";
    for (int i = 0; i < rotos; ++i)
        texto += "Ana dice \xE9sto.\n";
    return texto;
}

// 4096 bytes of random values, the same every run, without NUL; without any other control
// character either when `sinControles`.
QByteArray alAzar(bool sinControles)
{
    QRandomGenerator azar(1252);
    QByteArray bytes;
    while (bytes.size() < 4096) {
        const auto byte = static_cast<uchar>(azar.bounded(1, 256));
        if (!sinControles || (byte >= 0x20 && byte != 0x7F))
            bytes.append(char(byte));
    }
    return bytes;
}

QString mensaje(const QString &nombre, const QString &formato, const QByteArray &bytes)
{
    try {
        Importable::comprobar(nombre, formato, bytes);
    } catch (const ErrorFormato &fallo) {
        return fallo.descripcion();
    }
    return {};
}

} // namespace

// What may become a script before anything is made for it.
class tst_Importable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void esTexto_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("texto");
        QTest::newRow("fountain") << datos(u"fountain/completo.fountain"_s) << true;
        QTest::newRow("fdx") << datos(u"fdx/completo.fdx"_s) << true;
        QTest::newRow("vacío") << QByteArray() << true;
        QTest::newRow("un byte suelto") << fountainCon(1) << true;
        QTest::newRow("cuatro bytes sueltos") << fountainCon(4) << true;
        // Beside a letter only UTF-8 writes (the heading's Í), stray bytes are a part in an
        // older encoding, however many there are.
        QTest::newRow("cinco bytes sueltos") << fountainCon(5) << true;
        QTest::newRow("cuarenta bytes sueltos") << fountainCon(40) << true;
        // Without one, and with a byte that Windows-1252 leaves undefined, only a few strays
        // pass for text.
        QTest::newRow("cinco bytes sueltos sin UTF-8")
            << QByteArray("INT. CASA - DIA\n\n")
                   .append(QByteArray("Ana dice \x8Dsto.\n").repeated(5))
            << false;
        QTest::newRow("Windows-1252 entero") << QByteArray("INT. COCINA - D\xCD"
                                                           "A\n\nMar\xED"
                                                           "a dice: \x93\xA1Qu\xE9 fr\xEDo!\x94\n")
                                             << true;
        QTest::newRow("UTF-16 con su marca") << QByteArray("\xFF\xFEI\0N\0T\0.\0\n\0", 12) << true;
        QTest::newRow("controles que ningún texto tiene, con bytes que no son UTF-8")
            << QByteArray("\x01\x02\x1B\xCD\xCD\xCD\xCD\xCD\x10\x11") << false;
        QTest::newRow("un NUL") << QByteArray("INT. CASA\0 - DIA\n", 17) << false;
        // Random bytes hold control characters, and without them many bytes that are no
        // character in Windows-1252 and belong to no UTF-8 sequence, however many valid
        // sequences they make by chance.
        QTest::newRow("bytes al azar sin NUL") << alAzar(false) << false;
        QTest::newRow("bytes al azar sin controles") << alAzar(true) << false;
        // A control character is the same byte in every reading: no text has one.
        QTest::newRow("un 0x01 en UTF-8") << QByteArray("INT. CASA - D\xC3\x8D"
                                                        "A\n\nAna\x01 entra.\n")
                                          << false;
        QTest::newRow("un ESC en Latin-1")
            << QByteArray("Ana \x1B[1mentra\x1B[0m y dice: qu\xE9.\n") << false;
        QTest::newRow("tabuladores, saltos de página y retornos")
            << QByteArray("INT. CASA - DIA\r\n\f\tAna entra.\r\n") << true;
        // A vertical tab is a word processor's line break inside a paragraph, and a DOS
        // end-of-file mark after the text no part of it; a 0x1A anywhere else is a control.
        QTest::newRow("tabulador vertical de un procesador de textos")
            << QByteArray("INT. CASA - D\xCD"
                          "A\n\nAna entra.\vSe sienta.\n")
            << true;
        QTest::newRow("fin de archivo de DOS")
            << QByteArray("INT. CASA - DIA\r\n\r\nAna entra.\r\n\x1A") << true;
        QTest::newRow("fin de archivo de DOS en UTF-16")
            << QByteArray("\xFF\xFEI\0N\0T\0.\0\n\0\x1A\0", 14) << true;
        QTest::newRow("0x1A en medio del texto")
            << QByteArray("INT. CASA - DIA\x1A\n\nAna entra.\n") << false;
        QTest::newRow("jpeg") << jpeg() << false;
    }
    void esTexto()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, texto);
        QCOMPARE(Importable::esTexto(bytes), texto);
    }

    // The refusals name the file, so the user knows which one of several was not taken.
    void comprobar_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("fountain") << u"Acto 1.fountain"_s << u"fountain"_s
                                  << datos(u"fountain/completo.fountain"_s) << QString();
        QTest::newRow("fdx") << u"Acto 1.fdx"_s << u"fdx"_s << datos(u"fdx/completo.fdx"_s)
                             << QString();
        QTest::newRow("una foto llamada .fountain")
            << u"foto.fountain"_s << u"fountain"_s << jpeg()
            << u"«foto.fountain» no es un archivo de texto, así que no puede ser un guion "
               u".fountain."_s;
        QTest::newRow("bytes al azar llamados .fountain")
            << u"azar.fountain"_s << u"fountain"_s << alAzar(false)
            << u"«azar.fountain» no es un archivo de texto, así que no puede ser un guion "
               u".fountain."_s;
        QTest::newRow("un .fdx vacío")
            << u"vacío.fdx"_s << u"fdx"_s << QByteArray()
            << u"«vacío.fdx» está vacío: no hay ningún guion que importar."_s;
        QTest::newRow("un .fdx que no es Final Draft")
            << u"notas.fdx"_s << u"fdx"_s << QByteArray("Sólo unas notas.\n")
            << u"No se pudo importar «notas.fdx»: El archivo no tiene una estructura .fdx "
               u"válida."_s;
        QTest::newRow("un .guion que no lo es") << u"a.guion"_s << u"guion"_s << QByteArray("hola")
                                                << u"No se pudo importar «a.guion»: "_s;
        QTest::newRow("un PDF") << u"guion.pdf"_s << u"pdf"_s
                                << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n")
                                << QString();
        QTest::newRow("una foto llamada .pdf")
            << u"foto.pdf"_s << u"pdf"_s << jpeg() << u"«foto.pdf» no es un documento PDF."_s;
    }
    void comprobar()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, formato);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mensaje);
        const QString dicho = ::mensaje(nombre, formato, bytes);
        // The ".guion" reader words its own reason; the sentence starts the same.
        if (formato == u"guion" && !mensaje.isEmpty())
            QVERIFY2(dicho.startsWith(mensaje) && dicho.size() > mensaje.size(), qPrintable(dicho));
        else
            QCOMPARE(dicho, mensaje);
    }
};

REGISTRAR_PRUEBA(tst_Importable)

#include "tst_Importable.moc"
