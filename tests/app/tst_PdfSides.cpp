#include "impresion/PdfGuion.h"

#include "EntornoSesion.h"
#include "GuionImpreso.h"
#include "PdfPrueba.h"

#include "editor/ControlEditor.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "impresion/Sides.h"
#include "texto/EstiloGuion.h"
#include "texto/Lienzo.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QFile>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int accionesUno = 42;

// Scene 1 of plain action lines; scene 2 starts near the foot of sheet 2 and runs onto sheet 3,
// with TOMÁS and ANA speaking in turn; scene 3 follows. `ajustes` are the attributes of the
// script's settings.
QString escribirSides(const QDir &carpeta, const QString &ajustes = {})
{
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"_s;
    if (!ajustes.isEmpty())
        xml += u"  <Configuracion %1/>\n"_s.arg(ajustes);
    xml += u"  <Contenido>\n"_s;
    const auto elemento = [&](const QString &tipo, const QString &texto) {
        xml += u"    <Elemento tipo=\"%1\"><Texto>%2</Texto></Elemento>\n"_s.arg(tipo, texto);
    };
    elemento(u"action"_s, u"Antes01 del principio."_s);
    elemento(u"scene_heading"_s, u"INT. CASA - DIA"_s);
    for (int i = 1; i <= accionesUno; ++i)
        elemento(u"action"_s, u"Uno%1 sigue adelante."_s.arg(i, 2, 10, QChar(u'0')));
    elemento(u"scene_heading"_s, u"EXT. PATIO - NOCHE"_s);
    for (int i = 1; i <= 6; ++i) {
        elemento(u"character"_s, u"TOMÁS"_s);
        elemento(u"dialogue"_s, u"Hablo%1 yo."_s.arg(i, 2, 10, QChar(u'0')));
        elemento(u"character"_s, u"ANA"_s);
        elemento(u"dialogue"_s, u"Contesto%1 ella."_s.arg(i, 2, 10, QChar(u'0')));
    }
    elemento(u"action"_s, QString());
    elemento(u"scene_heading"_s, u"INT. COCINA - DIA"_s);
    for (int i = 1; i <= 3; ++i)
        elemento(u"action"_s, u"Tres%1 termina."_s.arg(i, 2, 10, QChar(u'0')));
    xml += u"  </Contenido>\n</Guion>\n"_s;
    const QString ruta = carpeta.filePath(u"La casa.guion"_s);
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        return {};
    archivo.write(xml.toUtf8());
    return u"archivo:"_s + ruta;
}

// Scene 1 is a few action lines and then enough empty lines to run onto the next sheet; scene 2
// follows there.
QString escribirConVacias(const QDir &carpeta)
{
    QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Guion version=\"1\">\n"
                  "  <Contenido>\n"_s;
    const auto elemento = [&](const QString &tipo, const QString &texto) {
        xml += u"    <Elemento tipo=\"%1\"><Texto>%2</Texto></Elemento>\n"_s.arg(tipo, texto);
    };
    elemento(u"scene_heading"_s, u"INT. CASA - DIA"_s);
    for (int i = 1; i <= 3; ++i)
        elemento(u"action"_s, u"Uno%1 sigue."_s.arg(i, 2, 10, QChar(u'0')));
    for (int i = 0; i < 70; ++i)
        elemento(u"action"_s, QString());
    elemento(u"scene_heading"_s, u"EXT. PATIO - NOCHE"_s);
    elemento(u"action"_s, u"Dos01 empieza."_s);
    xml += u"  </Contenido>\n</Guion>\n"_s;
    const QString ruta = carpeta.filePath(u"Vacías.guion"_s);
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly))
        return {};
    archivo.write(xml.toUtf8());
    return u"archivo:"_s + ruta;
}

bool esAmarillo(QRgb pixel)
{
    return qRed(pixel) > 235 && qGreen(pixel) > 210 && qBlue(pixel) < 170;
}

// The strike's grey leans to blue; faded black text does not.
bool esTachado(QRgb pixel)
{
    return qBlue(pixel) - qRed(pixel) > 10 && qRed(pixel) < 200;
}

// Whether any pixel of the box (grown a little, since bands and strikes cover the line rather
// than the word) passes `prueba`.
bool alguno(const QImage &imagen, QRectF caja, bool (*prueba)(QRgb))
{
    caja = caja.adjusted(-0.5, -2, 0.5, 2);
    for (int y = std::max(0, int(caja.top())); y < std::min(imagen.height(), int(caja.bottom()));
         ++y) {
        for (int x = std::max(0, int(caja.left())); x < std::min(imagen.width(), int(caja.right()));
             ++x) {
            if (prueba(imagen.pixel(x, y)))
                return true;
        }
    }
    return false;
}

} // namespace

class tst_PdfSides : public QObject
{
    Q_OBJECT

    EntornoSesion m_entorno;
    GuionImpreso::Ventana m_ventana;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_entorno.iniciar("tst_PdfSides").isEmpty(), "entorno"); }
    void init() { m_entorno.reiniciar(); }
    void cleanup() { m_ventana.cerrar(); }

    // Scene 2's sides are exactly the sheets it spans, without a title page, under the sides
    // header; other scenes' lines are struck, TOMÁS's lines in scene 2 sit on yellow bands.
    void lasPaginasDeLaEscenaElegida()
    {
        EditorNativo *editor = m_ventana.abrir(escribirSides(m_entorno.locales.path()));
        QVERIFY(editor);
        QTRY_VERIFY(editor->control().hojas.value() >= 3);
        const QList<Renglon> &renglones = editor->sesion().renglones();
        const QList<Sides::Escena> escenas = Sides::escenas(renglones, {}, {});
        QCOMPARE(escenas.size(), 3);

        // Where the view puts scene 2's lines: the sheets the sides must hold.
        const VistaGuion &vista = editor->editor()->vista();
        const QHash<QString, QString> escenaDe = Sides::escenaDe(renglones);
        QList<int> hojas;
        for (const Renglon &renglon : renglones) {
            if (escenaDe.value(renglon.id) != escenas.at(1).id || renglon.texto().isEmpty())
                continue;
            const int hoja = static_cast<int>(vista.posiciones().value(renglon.id) / 828);
            if (!hojas.contains(hoja))
                hojas.append(hoja);
        }
        QCOMPARE(hojas, (QList<int> {1, 2}));

        PdfGuion::OpcionesSides opciones;
        opciones.escenas = {escenas.at(1).id};
        opciones.encabezado = Sides::encabezado(u"La casa"_s, {escenas.at(1).numero}, u"TOMÁS"_s);
        opciones.resaltar = u"TOMÁS"_s;
        const std::optional<QByteArray> bytes
            = PdfGuion::crear(editor->sesion(), editor->control(), opciones);
        QVERIFY(bytes);
        const PdfPrueba pdf(*bytes);
        QVERIFY(pdf.valido());
        QCOMPARE(pdf.paginas(), 2);
        QVERIFY(!pdf.texto(0).contains(u"LA CASA", Qt::CaseSensitive));
        for (int pagina = 0; pagina < 2; ++pagina) {
            QVERIFY2(pdf.texto(pagina).contains(u"SIDES"), qPrintable(pdf.texto(pagina)));
            QVERIFY(pdf.texto(pagina).contains(u"TOMÁS"));
        }
        QVERIFY(pdf.texto(0).contains(u"Uno%1"_s.arg(accionesUno)));
        QVERIFY(pdf.texto(1).contains(u"Tres01"_s));

        int amarillas = 0;
        for (int pagina = 0; pagina < 2; ++pagina) {
            const QImage imagen = pdf.imagen(pagina);
            for (const PdfPrueba::Palabra &palabra : pdf.palabras(pagina)) {
                const bool deTomas = palabra.texto.startsWith(u"Hablo");
                const bool ajena = palabra.texto.startsWith(u"Uno")
                    || palabra.texto.startsWith(u"Tres") || palabra.texto.startsWith(u"Antes");
                const bool deAna = palabra.texto.startsWith(u"Contesto");
                if (!deTomas && !ajena && !deAna)
                    continue;
                QVERIFY2(alguno(imagen, palabra.caja, esAmarillo) == deTomas,
                         qPrintable(palabra.texto));
                QVERIFY2(alguno(imagen, palabra.caja, esTachado) == ajena,
                         qPrintable(palabra.texto));
                amarillas += deTomas;
            }
        }
        QCOMPARE(amarillas, 6);

        // The editor is put back.
        QVERIFY(!editor->editor()->vista().modoPintura().imprimiendo);
        QVERIFY(!editor->editor()->lienzo().sides);
    }

    // The last scene alone is the one sheet it stands on; without sides options the PDF is still
    // the title page and every sheet.
    void otraEscenaTraeSoloSuHoja()
    {
        EditorNativo *editor = m_ventana.abrir(escribirSides(m_entorno.locales.path()));
        QVERIFY(editor);
        QTRY_VERIFY(editor->control().hojas.value() >= 3);
        const QList<Sides::Escena> escenas = Sides::escenas(editor->sesion().renglones(), {}, {});
        PdfGuion::OpcionesSides opciones;
        opciones.escenas = {escenas.at(2).id};
        opciones.encabezado = u"SIDES"_s;
        const std::optional<QByteArray> tercera
            = PdfGuion::crear(editor->sesion(), editor->control(), opciones);
        QVERIFY(tercera);
        const PdfPrueba sides(*tercera);
        QCOMPARE(sides.paginas(), 1);
        QVERIFY(sides.texto(0).contains(u"Tres03"_s));
        const int cuantas = editor->control().hojas.value();
        const std::optional<QByteArray> entero
            = PdfGuion::crear(editor->sesion(), editor->control());
        QVERIFY(entero);
        QCOMPARE(PdfPrueba(*entero).paginas(), cuantas + 1);
    }

    // Empty lines have no middle to print: a sheet holding nothing of the chosen scene but its
    // empty lines is left out.
    void unaLineaVaciaNoTraeHoja()
    {
        EditorNativo *editor = m_ventana.abrir(escribirConVacias(m_entorno.locales.path()));
        QVERIFY(editor);
        QTRY_VERIFY(editor->control().hojas.value() >= 2);
        const QList<Renglon> &renglones = editor->sesion().renglones();
        const QList<Sides::Escena> escenas = Sides::escenas(renglones, {}, {});
        QCOMPARE(escenas.size(), 2);
        // The fixture holds what it promises: scene 1's text on the first sheet, some of its
        // empty lines on the second.
        const VistaGuion &vista = editor->editor()->vista();
        const QHash<QString, QString> escenaDe = Sides::escenaDe(renglones);
        bool vaciaEnLaSegunda = false;
        for (const Renglon &renglon : renglones) {
            if (escenaDe.value(renglon.id) != escenas.at(0).id)
                continue;
            const int hoja = static_cast<int>(vista.posiciones().value(renglon.id) / 828);
            if (renglon.texto().isEmpty())
                vaciaEnLaSegunda = vaciaEnLaSegunda || hoja == 1;
            else
                QCOMPARE(hoja, 0);
        }
        QVERIFY(vaciaEnLaSegunda);

        PdfGuion::OpcionesSides opciones;
        opciones.escenas = {escenas.at(0).id};
        opciones.encabezado = u"SIDES"_s;
        const std::optional<QByteArray> bytes
            = PdfGuion::crear(editor->sesion(), editor->control(), opciones);
        QVERIFY(bytes);
        const PdfPrueba pdf(*bytes);
        QCOMPARE(pdf.paginas(), 1);
        QVERIFY(pdf.texto(0).contains(u"Uno03"_s));
    }

    // The sides carry their own watermark or none, whatever the script's own one says; the
    // whole script keeps its own. Read where the canvas hands each page's watermark to its
    // drawing (poppler reads rotated text back letter by letter).
    void laMarcaDeAguaEsLaDeLasSides_data()
    {
        QTest::addColumn<QString>("datos");
        QTest::addColumn<QString>("marca");
        QTest::addColumn<QString>("esperada");
        const QString conMarca = u"marcaAguaActiva=\"1\" marcaAguaTexto=\"GUIONMARCA\""_s;
        QTest::newRow("ninguna") << QString() << QString() << QString();
        QTest::newRow("la del guion no pasa") << conMarca << QString() << QString();
        QTest::newRow("la propia") << QString() << u"SIDESMARCA"_s << u"SIDESMARCA"_s;
        QTest::newRow("la propia sobre la del guion")
            << conMarca << u"SIDESMARCA"_s << u"SIDESMARCA"_s;
    }
    void laMarcaDeAguaEsLaDeLasSides()
    {
        QFETCH(QString, datos);
        QFETCH(QString, marca);
        QFETCH(QString, esperada);
        EditorNativo *editor = m_ventana.abrir(escribirSides(m_entorno.locales.path(), datos));
        QVERIFY(editor);
        QTRY_VERIFY(editor->control().hojas.value() >= 3);
        Lienzo &lienzo = editor->editor()->lienzo();
        QVERIFY(lienzo.dibujoHoja());
        QStringList dibujadas;
        // The editor's own drawings, with each watermark written down on its way, in place
        // while the test runs.
        struct Espia : Lienzo::DibujoHoja
        {
            Lienzo &lienzo;
            Lienzo::DibujoHoja &propia;
            QStringList &dibujadas;
            Espia(Lienzo &lienzo, QStringList &dibujadas)
                : lienzo(lienzo)
                , propia(*lienzo.dibujoHoja())
                , dibujadas(dibujadas)
            {
                lienzo.ponerDibujoHoja(this);
            }
            ~Espia() override { lienzo.ponerDibujoHoja(&propia); }
            void marcaAgua(QPainter &pintor, const QString &texto, const QRectF &hoja,
                           bool noche) override
            {
                dibujadas.append(texto);
                propia.marcaAgua(pintor, texto, hoja, noche);
            }
            void encabezados(QPainter &pintor, int pagina, const QJsonObject &configuracion,
                             const Lienzo::DatosDocumento &datos, const QRectF &hoja,
                             bool noche) override
            {
                propia.encabezados(pintor, pagina, configuracion, datos, hoja, noche);
            }
            void grupos(QPainter &pintor, const QList<GruposEscenas::Tramo> &tramos,
                        qreal origenVista, const QRectF &hoja) override
            {
                propia.grupos(pintor, tramos, origenVista, hoja);
            }
        } espia(lienzo, dibujadas);
        const QList<Sides::Escena> escenas = Sides::escenas(editor->sesion().renglones(), {}, {});
        PdfGuion::OpcionesSides opciones;
        opciones.escenas = {escenas.at(1).id};
        opciones.encabezado = u"SIDES"_s;
        if (!marca.isEmpty())
            opciones.marca = marca;
        const std::optional<QByteArray> bytes
            = PdfGuion::crear(editor->sesion(), editor->control(), opciones);
        QVERIFY(bytes);
        const PdfPrueba pdf(*bytes);
        QCOMPARE(pdf.paginas(), 2);
        // Every sheet drawn, whether printed or only looked at, carries the sides' watermark.
        dibujadas.removeDuplicates();
        QCOMPARE(dibujadas, esperada.isEmpty() ? QStringList() : QStringList {esperada});
        // The watermark is on the page: more ink than the same sides without it.
        if (!esperada.isEmpty()) {
            opciones.marca.reset();
            const std::optional<QByteArray> sin
                = PdfGuion::crear(editor->sesion(), editor->control(), opciones);
            QVERIFY(sin);
            QVERIFY(pdf.imagen(0) != PdfPrueba(*sin).imagen(0));
        }

        dibujadas.clear();
        QVERIFY(PdfGuion::crear(editor->sesion(), editor->control()));
        dibujadas.removeDuplicates();
        QCOMPARE(dibujadas, datos.isEmpty() ? QStringList() : QStringList {u"GUIONMARCA"_s});
    }
};

REGISTRAR_PRUEBA(tst_PdfSides)
#include "tst_PdfSides.moc"
