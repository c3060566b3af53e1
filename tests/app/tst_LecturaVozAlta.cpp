// The read-aloud engine on a real local script and the real collaboration core, speaking through
// a test voice that reports each sentence's end when the test says so.
#include "escritura/LecturaVozAlta.h"

#include "LineasPrueba.h"
#include "SintetizadorPrueba.h"
#include "Tareas.h"

#include "almacen/GuardadoLocal.h"
#include "servicio/Llavero.h"
#include "sesion/SesionGuion.h"

#include "RegistroPruebas.h"

#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Five one-sentence segments in three scenes: A, A, B, B, C.
const QStringList lineasEscenas {
    u"hA|scene_heading|CASA"_s, u"aA|action|Ana duerme."_s, u"hB|scene_heading|CALLE"_s,
    u"aB|action|Llueve."_s,     u"hC|scene_heading|BAR"_s,
};

// A reading of this script says four sentences: COCINA, Ana friega., Luis mira. and Vete ya. The
// action line gives two of them and the character line none; its name, without the (V.O.), is the
// key of the speaker's voice record.
const QStringList lineasDialogo {
    u"h1|scene_heading|COCINA"_s,
    u"a1|action|Ana friega. Luis mira."_s,
    u"c1|character|ANA (V.O.)"_s,
    u"d1|dialogue|Vete ya."_s,
};

QJsonObject guardado(const QString &clave)
{
    return QJsonDocument::fromJson(QSettings().value(clave).toByteArray()).object();
}

} // namespace

// The tests step the reading by hand: abrirGuion loads a script, terminarFrase ends one sentence,
// and two logs are compared with what is expected, the sentences given to the voice
// (m_voz->dichos) and the segment marks (m_marcas).
class tst_LecturaVozAlta : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;
    std::unique_ptr<SesionGuion> m_sesion;
    std::unique_ptr<LecturaVozAlta> m_lectura;
    SintetizadorPrueba *m_voz = nullptr;
    // One entry per mark, as id@n, where n is how many sentences the voice had been given when the
    // mark came. With h1@0 the mark came before the first sentence.
    QStringList m_marcas;

    // Replaces the session with a new local script holding the given lines, then makes a reading
    // on it. The old reading goes before the old session because it keeps a raw pointer to it.
    void abrirGuion(const QStringList &lineas)
    {
        m_lectura.reset();
        m_sesion.reset();
        m_sesion = std::make_unique<SesionGuion>(GuardadoLocal::nuevo(QString(), u"Lectura"_s));
        Tareas::esperar(m_sesion->abrir());
        QVERIFY(m_sesion->documento());
        m_sesion->editar(renglonesDe(lineas));
        nuevaLectura();
    }

    // Makes a new reading on the current session, which is null when the test opened no script.
    // Called again within a test it acts as a restart: settings and session stay.
    void nuevaLectura()
    {
        m_lectura = std::make_unique<LecturaVozAlta>();
        m_voz = new SintetizadorPrueba;
        m_voz->lista = {{u"m/es_MX/Paulina"_s, u"Paulina"_s, u"es-MX"_s},
                        {u"m/en_US/Paulina"_s, u"Paulina"_s, u"en-US"_s},
                        {u"m/es_ES/Jorge"_s, u"Jorge"_s, u"es-ES"_s},
                        {u"m/en_US/Alex"_s, u"Alex"_s, u"en-US"_s}};
        m_lectura->usarSintetizador(m_voz);
        m_lectura->sesion = m_sesion.get();
        m_lectura->ponerDesdeCursor(false);
        m_marcas.clear();
        m_lectura->alMarcar = [this](const QString &id) {
            m_marcas.append(id + u'@' + QString::number(m_voz->dichos.size()));
        };
    }

    // The sentence being said ends; the engine hands over the next one on its own turn.
    void terminarFrase()
    {
        // Both values are taken before the end is reported, since that report may change them.
        // While reading, the wait ends with a new sentence or, after the last one, with the end of
        // the reading.
        const qsizetype antes = m_voz->dichos.size();
        const bool leyendo = m_lectura->reproduciendo();
        m_voz->terminar();
        if (leyendo)
            QTRY_VERIFY(m_voz->dichos.size() > antes || !m_lectura->reproduciendo());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        qputenv("XDG_DATA_HOME", m_carpeta.filePath(u"datos"_s).toUtf8());
        // Format, path and both application names decide which file a plain QSettings() opens, so
        // they are set before the first one is used.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_LecturaVozAlta"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        QSettings().setValue(u"carpetaLocal"_s, m_carpeta.filePath(u"guiones"_s));
    }
    void init()
    {
        // Clearing also removes the script folder set in initTestCase, so it is written again at
        // once.
        QSettings().clear();
        QSettings().setValue(u"carpetaLocal"_s, m_carpeta.filePath(u"guiones"_s));
    }
    void cleanup()
    {
        m_lectura.reset();
        m_sesion.reset();
    }

    // Two ends bring the reading to Luis mira., where it pauses and resumes; two more say Vete ya.
    // and finish. The marks come out as h1@0, a1@1 and d1@3: a1 takes two sentences but one mark,
    // and the character line c1 gets none.
    void cadaSegmentoSeMarcaUnaVezAntesDeSuPrimeraFrase()
    {
        abrirGuion(lineasDialogo);
        m_lectura->reproducir();
        QVERIFY(m_lectura->reproduciendo());
        QCOMPARE(m_voz->textos(), (QStringList {u"COCINA"_s}));
        terminarFrase();
        terminarFrase();
        // A pause and its resume go on with the paused sentence: no new mark, nothing said.
        m_lectura->pausar();
        QVERIFY(m_lectura->pausada());
        QVERIFY(m_voz->enPausa);
        m_lectura->reproducir();
        QVERIFY(!m_lectura->pausada());
        QVERIFY(!m_voz->enPausa);
        terminarFrase();
        terminarFrase();
        QVERIFY(!m_lectura->reproduciendo());
        QVERIFY(!m_lectura->pausada());
        QCOMPARE(m_voz->textos(),
                 (QStringList {u"COCINA"_s, u"Ana friega."_s, u"Luis mira."_s, u"Vete ya."_s}));
        QCOMPARE(m_marcas, (QStringList {u"h1@0"_s, u"a1@1"_s, u"d1@3"_s}));
    }

    // Positions are segment indices: 0 and 1 are scene A, 2 and 3 scene B, 4 scene C. Going back
    // means the start of the previous scene, even from the middle of one: 3 goes to 0, not to 2.
    // With no earlier scene the target is segment 0.
    void saltarEscena_data()
    {
        QTest::addColumn<int>("desde");
        QTest::addColumn<int>("direccion");
        QTest::addColumn<int>("destino"); // -1: the reading ends

        QTest::newRow("de la primera B adelante, a C") << 2 << 1 << 4;
        QTest::newRow("de la primera B atrás, a la primera A") << 2 << -1 << 0;
        QTest::newRow("de la segunda B atrás, a la primera A") << 3 << -1 << 0;
        QTest::newRow("de C adelante, se acaba") << 4 << 1 << -1;
        QTest::newRow("de C atrás, a la primera B") << 4 << -1 << 2;
        QTest::newRow("de la segunda A atrás, al segmento 0") << 1 << -1 << 0;
        QTest::newRow("del segmento 0 atrás, se queda") << 0 << -1 << 0;
    }
    void saltarEscena()
    {
        QFETCH(int, desde);
        QFETCH(int, direccion);
        QFETCH(int, destino);
        const QStringList ids {u"hA"_s, u"aA"_s, u"hB"_s, u"aB"_s, u"hC"_s};

        abrirGuion(lineasEscenas);
        m_lectura->reproducir();
        for (int i = 0; i < desde; ++i)
            terminarFrase();
        QCOMPARE(int(m_lectura->m_indice), desde);
        m_marcas.clear();
        m_lectura->saltarEscena(direccion);
        if (destino < 0) {
            QVERIFY(!m_lectura->reproduciendo());
            QVERIFY(m_marcas.isEmpty());
            return;
        }
        QVERIFY(m_lectura->reproduciendo());
        QCOMPARE(int(m_lectura->m_indice), destino);
        // From 2 forward, three sentences have been given by the time of the jump, so the mark is
        // hC@3. From 0 back, the mark hA@1 shows that segment 0 is started again.
        QCOMPARE(m_marcas, (QStringList {ids.at(destino) + u'@' + QString::number(desde + 1)}));
    }

    void unSaltoEnPausaSigueEnPausa()
    {
        abrirGuion(lineasEscenas);
        m_lectura->reproducir();
        m_lectura->pausar();
        const int detenciones = m_voz->detenciones;
        m_lectura->saltarEscena(1);
        QVERIFY(m_lectura->pausada());
        QVERIFY(m_lectura->reproduciendo());
        QCOMPARE(m_voz->detenciones, detenciones + 1);
        QCOMPARE(m_voz->dichos.constLast().texto, u"CALLE"_s);
    }

    void probarCortaLaFraseYLaLecturaSigue()
    {
        abrirGuion(lineasDialogo);
        m_lectura->reproducir();
        terminarFrase(); // now "Ana friega."
        const int detenciones = m_voz->detenciones;
        m_lectura->probar(u"ANA"_s);
        QCOMPARE(m_voz->detenciones, detenciones + 1);
        QCOMPARE(m_voz->dichos.constLast().texto, u"Escuchar esta voz"_s);
        QVERIFY(m_lectura->reproduciendo());
        terminarFrase();
        // The trial replaced Ana friega., which is not repeated: when the trial ends, the reading
        // goes on with the sentence after it.
        QCOMPARE(m_voz->dichos.constLast().texto, u"Luis mira."_s);
    }

    void unPersonajeSinRegistroHablaComoElNarrador()
    {
        abrirGuion(lineasDialogo);
        m_lectura->abrir();
        m_lectura->ponerAsignaciones(
            {{u"__narrador__"_s, QJsonObject {{u"voz"_s, u"Paulina"_s}, {u"tono"_s, 1.2}}}});
        const Enunciado dicho = m_lectura->enunciado(u"Hola."_s, u"ANA"_s);
        // Of the two voices named Paulina, the one in the script's language.
        QCOMPARE(dicho.vozId, std::optional(u"m/es_MX/Paulina"_s));
        // The tone passes through a float, and 1.2f widened to double differs from 1.2 by more
        // than the comparison tolerates. The speed, absent from the record, counts as 1.
        QCOMPARE(dicho.tono, double(1.2f));
        QCOMPARE(dicho.velocidad, 1.0);
    }

    // The speed is the character's factor times the global one, capped at the maximum: 2.0 by 1.75
    // would be 3.5 and gives velocidadMaxima, 0.5 by 0.75 gives 0.375. A factor of -1.0 stands for
    // a record without a speed, which counts as 1.
    void laVelocidad_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("global");
        QTest::addColumn<double>("esperada");
        QTest::newRow("2.0 a 1.75×: la máxima") << 2.0 << 1.75 << Sintetizador::velocidadMaxima;
        QTest::newRow("0.5 a 0.75×: tal cual") << 0.5 << 0.75 << 0.375;
        QTest::newRow("sin factor a 1.25×") << -1.0 << 1.25 << 1.25;
    }
    void laVelocidad()
    {
        QFETCH(double, factor);
        QFETCH(double, global);
        QFETCH(double, esperada);
        abrirGuion(lineasDialogo);
        QJsonObject registro {{u"voz"_s, u"Jorge"_s}};
        if (factor > 0)
            registro.insert(u"velocidad"_s, factor);
        m_lectura->ponerAsignaciones({{u"ANA"_s, registro}});
        m_lectura->ponerVelocidad(global);
        QCOMPARE(m_lectura->enunciado(u"Hola."_s, u"ANA"_s).velocidad, esperada);
    }

    void nadaSeGuardaAlPrincipio()
    {
        nuevaLectura();
        QCOMPARE(m_lectura->opciones(), LecturaVozAlta::opcionesPorOmision());
        QCOMPARE(m_lectura->velocidad(), 1.0);
        QVERIFY(!QSettings().contains(u"lectura:opciones"_s));
    }

    // The stored object has one option and no speed. The missing values are filled from the
    // defaults, acotaciones keeps its stored true, and the completed set is written back, so the
    // stored text then holds accion and velocidad too.
    void lasOpcionesGuardadasSeEscribenDeVuelta()
    {
        QSettings().setValue(u"lectura:opciones"_s, R"({"opciones":{"acotaciones":true}})");
        nuevaLectura();
        QMap<QString, bool> esperadas = LecturaVozAlta::opcionesPorOmision();
        esperadas.insert(u"acotaciones"_s, true);
        QCOMPARE(m_lectura->opciones(), esperadas);
        QCOMPARE(m_lectura->velocidad(), 1.0);
        const QJsonObject escrito = guardado(u"lectura:opciones"_s);
        QCOMPARE(escrito.value(u"velocidad"_s).toDouble(), 1.0);
        QCOMPARE(escrito.value(u"opciones"_s).toObject().value(u"acotaciones"_s).toBool(), true);
        QCOMPARE(escrito.value(u"opciones"_s).toObject().value(u"accion"_s).toBool(), true);
    }

    void unaVozElegidaCambiaSoloVozYSeConserva()
    {
        abrirGuion(lineasDialogo);
        m_lectura->abrir();
        const QString clave = u"lectura:guion:"_s + m_sesion->codigo();
        QCOMPARE(m_lectura->claveGuion(), clave);
        QVERIFY(m_lectura->asignaciones().contains(u"ANA"_s));
        m_lectura->ponerAsignaciones(
            {{u"ANA"_s,
              QJsonObject {{u"voz"_s, u"Jorge"_s}, {u"tono"_s, 0.85}, {u"velocidad"_s, 1.5}}}});
        m_lectura->elegirVoz(u"ANA"_s, u"Alex"_s);
        const QJsonObject esperado {
            {u"voz"_s, u"Alex"_s}, {u"tono"_s, 0.85}, {u"velocidad"_s, 1.5}};
        QCOMPARE(guardado(clave).value(u"ANA"_s).toObject(), esperado);

        // Opening again keeps the stored choice; dealing the voices anew drops it.
        nuevaLectura();
        m_lectura->abrir();
        QCOMPARE(m_lectura->asignaciones().value(u"ANA"_s).toObject(), esperado);
        m_lectura->repartir(false);
        QVERIFY(m_lectura->asignaciones().value(u"ANA"_s).toObject() != esperado);
    }

    void unFalloTerminaLaLecturaYDiceElMotivo()
    {
        abrirGuion(lineasDialogo);
        m_lectura->reproducir();
        m_voz->fallar(u"no hay ninguna salida de audio disponible"_s);
        // The end of the reading is awaited, not expected at once. The voice's reason follows a
        // fixed opening in the error, and the next reproducir clears it and starts again.
        QTRY_VERIFY(!m_lectura->reproduciendo());
        QCOMPARE(m_lectura->error(),
                 std::optional(
                     u"No se pudo leer en voz alta: no hay ninguna salida de audio disponible"_s));
        m_lectura->reproducir();
        QVERIFY(!m_lectura->error());
        QVERIFY(m_lectura->reproduciendo());
    }

    // Without a session, opening still lists the four voices but assigns none, and reproducir
    // starts nothing.
    void sinSesionAbrirSoloMuestraElPanel()
    {
        nuevaLectura();
        m_lectura->sesion = nullptr;
        m_lectura->abrir();
        QVERIFY(m_lectura->abierta());
        QCOMPARE(m_lectura->voces().size(), 4);
        QVERIFY(m_lectura->asignaciones().isEmpty());
        m_lectura->reproducir();
        QVERIFY(!m_lectura->reproduciendo());
    }
};

REGISTRAR_PRUEBA(tst_LecturaVozAlta)
#include "tst_LecturaVozAlta.moc"
