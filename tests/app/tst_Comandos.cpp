#include "menus/Comandos.h"
#include "servicio/AnfitrionCuenta.h"

#include "EntornoSesion.h"
#include "EscritorioPrueba.h"
#include "NavegadorPrueba.h"

#include "almacen/GuardadoLocal.h"
#include "almacen/Navegacion.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/VentanaPrincipal.h"
#include "editor/EditorNativo.h"
#include "editor/EditorTexto.h"
#include "texto/VistaGuion.h"

#include "RegistroPruebas.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using E = EntornoSesion;
using namespace Qt::StringLiterals;

namespace {

const QString fountain = u"INT. COCINA - NOCHE\n\nMarta cuenta monedas.\n\nMARTA\nFaltan tres.\n"_s;

void escribir(const QString &ruta, const QByteArray &contenido)
{
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(contenido);
}

EditorNativo *editorDe(const VentanaPrincipal &ventana)
{
    return qobject_cast<EditorNativo *>(ventana.centralWidget());
}

// The format an open panel asks for: its filter is named "Archivo .<formato>".
QString formatoDe(const Escritorio::Pedido &panel)
{
    return panel.filtro.section(u'(', 0, 0).trimmed().section(u'.', 1);
}

QStringList guionesLocales(const QString &carpeta)
{
    return QDir(carpeta).entryList({u"*.guion"_s}, QDir::Files, QDir::Name);
}

} // namespace

// Opening script files from the File menu and from the desktop: a ".guion" opens in place with
// local saving, every other file becomes a new script that imports it, and what cannot be opened
// says why and changes nothing.
class tst_Comandos : public QObject
{
    Q_OBJECT

    // What the account asks of the application, for the whole suite.
    AnfitrionCuenta m_anfitrion;
    const AnfitrionCuenta::Reemplazo m_anfitrionPuesto {m_anfitrion};

    EntornoSesion m_entorno;
    QTemporaryDir m_fuera;
    QPointer<HojaPrueba> m_hoja;
    QStringList m_ventanasAbiertas;
    QStringList m_formatosPedidos;
    // Panels and alerts are answered here.
    EscritorioPrueba m_escritorio;

    // The latest alert shown; none yet.
    const Escritorio::Aviso *alerta() const
    {
        return m_escritorio.avisos().isEmpty() ? nullptr : &m_escritorio.avisos().constLast();
    }

    Comandos::AbrirVentana abridor()
    {
        return [this](const QString &id) {
            m_ventanasAbiertas.append(id);
        };
    }

    void elegir(const QString &ruta)
    {
        m_escritorio.responderSiempre([this, ruta](const Escritorio::Pedido &panel) {
            m_formatosPedidos.append(formatoDe(panel));
            return std::optional(ruta);
        });
    }

    // Opens "<nombre>.fountain", holding `bytes`, from outside the library, and checks the new
    // local script's lines, in the session and in its file, and the one notice of the encoding
    // that was taken.
    void abrirFountainEnOtraCodificacion(const QString &nombre, const QByteArray &bytes,
                                         const QStringList &lineas, const QString &dicho)
    {
        const QString origen = m_fuera.filePath(nombre + u".fountain"_s);
        escribir(origen, bytes);
        VentanaPrincipal ventana;
        ventana.show();

        Comandos::abrirRuta(origen, abridor());

        const QString nuevo = QDir(m_entorno.locales.path()).filePath(nombre + u".guion"_s);
        QTRY_COMPARE(Navegacion::shared().guion(), std::optional(u"archivo:"_s + nuevo));
        EditorNativo *editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_COMPARE_WITH_TIMEOUT(E::textos(editor->sesion().renglones()), lineas, 10000);
        QTRY_VERIFY(!editor->sesion().importando());
        QCOMPARE(editor->sesion().aviso(), std::optional(dicho));
        // The editor shows the session's notice in its alert, once.
        QTRY_VERIFY(alerta());
        QCOMPARE(alerta()->texto, dicho);
        QCOMPARE(E::textosDelArchivo(nuevo), lineas);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_entorno.iniciar(u"tst_Comandos"_s).isEmpty(), "entorno");
        QVERIFY(m_fuera.isValid());
        m_anfitrion.hojas = [this] {
            auto hoja = std::make_unique<HojaPrueba>();
            m_hoja = hoja.get();
            return hoja;
        };
    }
    void init()
    {
        m_entorno.reiniciar();
        Navegacion::shared().setGuion(std::nullopt);
        Navegacion::shared().setImportarAlAbrir(std::nullopt);
        QSettings().setValue(u"modoGuardado"_s, u"local"_s);
        m_ventanasAbiertas.clear();
        m_formatosPedidos.clear();
        m_escritorio.reiniciar();
    }
    void cleanup() { Navegacion::shared().setGuion(std::nullopt); }

    // With local saving, "Archivo .fountain" on "Acto 1.fountain" makes a new "Acto 1" script in
    // the root of the local folder, and the main window opens it with the Fountain lines.
    void unFountainSeVuelveUnGuionLocalNuevoConSusLineas()
    {
        const QString origen = m_fuera.filePath(u"Acto 1.fountain"_s);
        escribir(origen, fountain.toUtf8());
        VentanaPrincipal ventana;
        ventana.show();
        elegir(origen);

        Comandos::abrirArchivo(u"fountain"_s, abridor());

        QCOMPARE(m_formatosPedidos, QStringList({u"fountain"_s}));
        const QString nuevo = QDir(m_entorno.locales.path()).filePath(u"Acto 1.guion"_s);
        QTRY_COMPARE(Navegacion::shared().guion(), std::optional(u"archivo:"_s + nuevo));
        QCOMPARE(m_ventanasAbiertas, QStringList({u"principal"_s}));
        EditorNativo *editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_COMPARE_WITH_TIMEOUT(E::textos(editor->sesion().renglones()),
                                  QStringList({u"INT. COCINA - NOCHE"_s, u"Marta cuenta monedas."_s,
                                               u"MARTA"_s, u"Faltan tres."_s}),
                                  10000);
        QCOMPARE(Navegacion::shared().importarAlAbrir(), std::nullopt);
        QCOMPARE(guionesLocales(m_entorno.locales.path()), QStringList({u"Acto 1.guion"_s}));
        // The source file is only read.
        QCOMPARE(QFile(origen).size(), fountain.toUtf8().size());
    }

    // With local saving, a ".guion" outside the local folder opens where it lies: no new file,
    // and what is written goes to that very file.
    void unGuionDeFueraSeAbreEnSuLugar()
    {
        const QString creado = GuardadoLocal::nuevo(QString(), u"Viaje"_s);
        const QString ruta = m_fuera.filePath(u"Viaje.guion"_s);
        QFile::remove(ruta);
        QVERIFY(QFile::rename(creado.mid(u"archivo:"_s.size()), ruta));
        VentanaPrincipal ventana;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowActive(&ventana));
        elegir(ruta);

        Comandos::abrirArchivo(u"guion"_s, abridor());

        QTRY_COMPARE(Navegacion::shared().guion(), std::optional(u"archivo:"_s + ruta));
        QCOMPARE(Navegacion::shared().importarAlAbrir(), std::nullopt);
        QVERIFY(guionesLocales(m_entorno.locales.path()).isEmpty());
        QPointer<EditorNativo> editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_VERIFY(editor->editor());
        VistaGuion &vista = editor->editor()->vista();
        QTRY_VERIFY(vista.hasFocus());
        QTest::keyClicks(vista.viewport(), "EXT. PUERTO - DIA");

        // Leaving the script writes it: into the file that was chosen.
        Navegacion::shared().setGuion(std::nullopt);
        QTRY_VERIFY(editor.isNull());
        QCOMPARE(E::textosDelArchivo(ruta), QStringList({u"EXT. PUERTO - DIA"_s}));
        QVERIFY(guionesLocales(m_entorno.locales.path()).isEmpty());
    }

    void enLaNubeCreaRenombraEImporta()
    {
        QSettings().setValue(u"modoGuardado"_s, u"nube"_s);
        const QString origen = m_fuera.filePath(u"Acto 1.fountain"_s);
        escribir(origen, fountain.toUtf8());
        VentanaPrincipal ventana;
        ventana.show();
        elegir(origen);
        m_entorno.servicio.borrarPeticiones();

        Comandos::abrirArchivo(u"fountain"_s, abridor());

        QTRY_VERIFY_WITH_TIMEOUT(Navegacion::shared().guion().has_value(), 10000);
        const QString codigo = *Navegacion::shared().guion();
        QVERIFY(!codigo.startsWith(u"archivo:"_s));
        EditorNativo *editor = editorDe(ventana);
        QVERIFY(editor);
        QTRY_COMPARE_WITH_TIMEOUT(E::textos(editor->sesion().renglones()).value(1),
                                  u"Marta cuenta monedas."_s, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_entorno.textosDelServicio(codigo).contains(u"Faltan tres."_s),
                                 10000);

        // The order on the wire: the script is created, renamed, and only then filled.
        QStringList orden;
        const QJsonArray log = m_entorno.servicio.peticiones();
        for (const QJsonValue &entrada : log) {
            const QString metodo = entrada[u"metodo"].toString();
            const QString ruta = entrada[u"ruta"].toString();
            if (metodo == u"POST" && ruta == u"guiones")
                orden.append(u"crear"_s);
            else if (metodo == u"PATCH" && ruta == E::ruta(codigo)
                     && entrada[u"cuerpo"].toString().contains(u"Acto 1"))
                orden.append(u"titulo"_s);
            else if (metodo == u"POST"
                     && ruta.startsWith(E::ruta(codigo, u"/colaboracion/enviar"_s))
                     && !orden.contains(u"enviar"_s))
                orden.append(u"enviar"_s);
        }
        QCOMPARE(orden, QStringList({u"crear"_s, u"titulo"_s, u"enviar"_s}));
    }

    // A failure to create the script says why in an alert and leaves everything as it was.
    void unFalloAlCrearSeMuestraYNoCambiaNada()
    {
        QSettings().setValue(u"modoGuardado"_s, u"nube"_s);
        const QString origen = m_fuera.filePath(u"Acto 1.fdx"_s);
        escribir(origen,
                 "<FinalDraft><Content><Paragraph Type=\"Action\"><Text>Hola.</Text>"
                 "</Paragraph></Content></FinalDraft>");
        elegir(origen);
        m_entorno.servicio.fallar(
            QJsonObject {{"metodo", "POST"},
                         {"ruta", "guiones"},
                         {"estado", 500},
                         {"cuerpo", QJsonObject {{"message", "Sin espacio."}}}});

        Comandos::abrirArchivo(u"fdx"_s, abridor());

        QTRY_VERIFY(alerta());
        QVERIFY2(alerta()->texto.contains(u"Sin espacio."_s), qPrintable(alerta()->texto));
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QCOMPARE(Navegacion::shared().importarAlAbrir(), std::nullopt);
        QVERIFY(m_ventanasAbiertas.isEmpty());
    }

    // "Archivo .pdf" warns first; "Cancelar" leaves without a panel.
    void elAvisoDelPdfRechazadoNoAbrePanel()
    {
        elegir(m_fuera.filePath(u"guion.pdf"_s));
        m_escritorio.contestar(u"Cancelar"_s);
        Comandos::abrirArchivo(u"pdf"_s, abridor());
        QVERIFY(m_formatosPedidos.isEmpty());
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
    }

    // Files given by the desktop: what cannot be opened says why and changes nothing.
    void unaRutaQueNoSePuedeAbrirLoDice_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no existe") << u"Falta.fdx"_s << false << u"No se encontró «"_s;
        QTest::newRow("extensión desconocida")
            << u"notas.txt"_s << true
            << u"Tavorline Dravelin abre archivos .guion, .fdx, .fountain y .pdf."_s;
        QTest::newRow("sin extensión")
            << u"guion"_s << true
            << u"Tavorline Dravelin abre archivos .guion, .fdx, .fountain y .pdf."_s;
    }
    void unaRutaQueNoSePuedeAbrirLoDice()
    {
        QFETCH(QString, nombre);
        QFETCH(bool, existe);
        QFETCH(QString, mensaje);
        const QString ruta = m_fuera.filePath(nombre);
        QFile::remove(ruta);
        if (existe)
            escribir(ruta, "INT. CASA - DIA\n");

        Comandos::abrirRuta(ruta, abridor());

        QTRY_VERIFY(alerta());
        QVERIFY2(alerta()->texto.startsWith(mensaje), qPrintable(alerta()->texto));
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QVERIFY(m_ventanasAbiertas.isEmpty());
        QVERIFY(guionesLocales(m_entorno.locales.path()).isEmpty());
    }

    // A Spanish script saved by an older tool in Windows-1252 opens with its accents and quotes
    // right, and the user is told once which encoding was taken.
    void unFountainEnWindows1252SeLeeConSusAcentos()
    {
        const QByteArray bytes = "INT. COCINA DE MAR\xCD"
                                 "A - D\xCD"
                                 "A\n\n"
                                 "Mar\xED"
                                 "a abre el caj\xF3n: \xA1qu\xE9 desastre!\n\n"
                                 "MAR\xCD"
                                 "A\n"
                                 "\xBF"
                                 "D\xF3nde est\xE1 la cuchara? No s\xE9\x85 \x93otra vez\x94.\n";
        const QStringList lineas {u"INT. COCINA DE MARÍA - DÍA"_s,
                                  u"María abre el cajón: ¡qué desastre!"_s, u"MARÍA"_s,
                                  u"¿Dónde está la cuchara? No sé… “otra vez”."_s};
        abrirFountainEnOtraCodificacion(
            u"Cajón"_s, bytes, lineas,
            u"«Cajón.fountain» no estaba en UTF-8: se leyó como texto Windows-1252 (Latin-1). Si "
            u"alguna letra no se ve bien, corrígela en el guion."_s);
    }

    // A UTF-8 script with a sentence pasted from a Latin-1 file keeps every UTF-8 letter, and
    // only the stray bytes are read as Windows-1252, which the user is told.
    void unFountainEnUtf8ConUnaFraseEnLatin1SeLeeEntero()
    {
        const QString escena = u"INT. COCINA - NOCHE\n\nMaría y el niño cantan una canción.\n\n"_s;
        const QString frase = u"José está aquí. Señor Pérez, ¿qué?"_s;
        QStringList lineas;
        for (int i = 0; i < 50; ++i)
            lineas << u"INT. COCINA - NOCHE"_s << u"María y el niño cantan una canción."_s;
        lineas << frase;
        abrirFountainEnOtraCodificacion(
            u"Canción"_s, escena.repeated(50).toUtf8() + frase.toLatin1() + '\n', lineas,
            u"«Canción.fountain» estaba en UTF-8 salvo algunos bytes sueltos, que se leyeron como "
            u"texto Windows-1252 (Latin-1). Si alguna letra no se ve bien, corrígela en el guion."_s);
    }

    // A photo renamed ".fountain" is no script in any encoding: it is refused and nothing is made.
    void unaFotoLlamadaFountainSeRechaza()
    {
        QImage foto(64, 48, QImage::Format_RGB32);
        foto.fill(QColor(200, 120, 40));
        QBuffer destino;
        QVERIFY(destino.open(QIODevice::WriteOnly));
        QVERIFY(foto.save(&destino, "JPG"));
        const QString origen = m_fuera.filePath(u"Foto.fountain"_s);
        escribir(origen, destino.data());
        VentanaPrincipal ventana;
        ventana.show();

        Comandos::abrirRuta(origen, abridor());

        QTRY_VERIFY(alerta());
        QCOMPARE(alerta()->texto,
                 u"«Foto.fountain» no es un archivo de texto, así que no puede ser un guion "
                 u".fountain."_s);
        QCOMPARE(Navegacion::shared().guion(), std::nullopt);
        QVERIFY(guionesLocales(m_entorno.locales.path()).isEmpty());
    }

    // A ".guion" given by the desktop opens in place even with cloud saving; an upper-case
    // extension is the same format.
    void unGuionDelEscritorioSeAbreEnSuLugarSiempre()
    {
        QSettings().setValue(u"modoGuardado"_s, u"nube"_s);
        const QString creado = GuardadoLocal::nuevo(QString(), u"Viaje"_s);
        const QString ruta = m_fuera.filePath(u"VIAJE.GUION"_s);
        QFile::remove(ruta);
        QVERIFY(QFile::rename(creado.mid(u"archivo:"_s.size()), ruta));
        m_entorno.servicio.borrarPeticiones();

        Comandos::abrirRuta(ruta, abridor());

        QTRY_COMPARE(Navegacion::shared().guion(), std::optional(u"archivo:"_s + ruta));
        QCOMPARE(m_ventanasAbiertas, QStringList({u"principal"_s}));
        QCOMPARE(m_entorno.peticiones(u"guiones"_s, u"POST"_s), 0);
    }

    // The command line's arguments, made into addresses in the launch's own folder.
    void lasRutasDeLaLineaDeOrdenesSeVuelvenAbsolutas()
    {
        const QStringList direcciones = InstanciaUnica::direccionesDe(
            {u"Acto 1.fdx"_s, u"../otro/b.guion"_s, u"/abs/c.fountain"_s,
             u"tavorline://auth?code=x&state=y"_s, u"file:///d/e.pdf"_s, QString()},
            u"/home/ana/guiones"_s);
        QCOMPARE(direcciones,
                 QStringList({u"file:///home/ana/guiones/Acto%201.fdx"_s,
                              u"file:///home/ana/otro/b.guion"_s, u"file:///abs/c.fountain"_s,
                              u"tavorline://auth?code=x&state=y"_s, u"file:///d/e.pdf"_s}));
    }

    // Editor zoom moves by tenths on a grid of hundredths and stays within 0.15 and 2.5.
    void elZoomDelEditorVaPorDecimas_data()
    {
        QTest::addColumn<double>("antes");
        QTest::addColumn<bool>("acercando");
        QTest::addColumn<double>("despues");
        QTest::newRow("0.85 acercar") << 0.85 << true << 0.95;
        QTest::newRow("2.45 acercar") << 2.45 << true << 2.5;
        QTest::newRow("2.5 acercar") << 2.5 << true << 2.5;
        QTest::newRow("0.2 alejar") << 0.2 << false << 0.15;
        QTest::newRow("0.15 alejar") << 0.15 << false << 0.15;
        QTest::newRow("1.0 alejar") << 1.0 << false << 0.9;
        QTest::newRow("fuera de la rejilla") << 1.004 << true << 1.1;
    }
    void elZoomDelEditorVaPorDecimas()
    {
        QFETCH(double, antes);
        QFETCH(bool, acercando);
        QFETCH(double, despues);
        const double resultado = acercando ? Comandos::acercar(antes) : Comandos::alejar(antes);
        QCOMPARE(resultado, despues);
    }
};

REGISTRAR_PRUEBA(tst_Comandos)
#include "tst_Comandos.moc"
