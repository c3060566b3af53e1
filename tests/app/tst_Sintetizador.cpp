// Our speech layer over the real Qt TextToSpeech engine (flite), and the read-aloud engine on it.
#include "plataforma/Sintetizador.h"

#include "LineasPrueba.h"
#include "Tareas.h"

#include "almacen/GuardadoLocal.h"
#include "escritura/LecturaVozAlta.h"
#include "servicio/Llavero.h"
#include "sesion/SesionGuion.h"

#include "RegistroPruebas.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The temporary folder is a member of the test object, so the data and settings paths built on it
// stay valid through every test below.
class tst_Sintetizador : public QObject
{
    Q_OBJECT

    QTemporaryDir m_carpeta;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_carpeta.isValid());
        qputenv("XDG_DATA_HOME", m_carpeta.filePath(u"datos"_s).toUtf8());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        // Format, path, organization and application name together decide which file a default
        // QSettings opens. All four are set before the first one is constructed at the end of this
        // method, so its values land in the temporary folder and not in the user's own settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_carpeta.path());
        QCoreApplication::setOrganizationName(u"TavorlinePruebas"_s);
        QCoreApplication::setApplicationName(u"tst_Sintetizador"_s);
        Llavero::usarAlmacen(std::make_unique<Llavero::AlmacenMemoria>());
        QSettings().setValue(u"carpetaLocal"_s, m_carpeta.filePath(u"guiones"_s));
    }

    void laEscalaDeQtEsElLogaritmoAcotado_data()
    {
        QTest::addColumn<double>("multiplicador");
        QTest::addColumn<double>("escala");
        QTest::newRow("1 es 0") << 1.0 << 0.0;
        QTest::newRow("2 es 1") << 2.0 << 1.0;
        QTest::newRow("0.5 es -1") << 0.5 << -1.0;
        QTest::newRow("1.5") << 1.5 << std::log2(1.5);
        // log2(4) is 2 and log2(0) is minus infinity, so this row and the next hold only if the
        // result is clamped to the −1 to 1 range that QTextToSpeech takes as a rate.
        QTest::newRow("4 se acota") << 4.0 << 1.0;
        QTest::newRow("0 se acota") << 0.0 << -1.0;
    }
    void laEscalaDeQtEsElLogaritmoAcotado()
    {
        QFETCH(double, multiplicador);
        QFETCH(double, escala);
        QCOMPARE(Sintetizador::escalaQt(multiplicador), escala);
    }

    void lasVocesDeFliteSonInglesasYUnaEsLaDeOmision()
    {
        Sintetizador sintetizador;
        const QList<VozSintetizador> voces = sintetizador.voces();
        QVERIFY(!voces.isEmpty());
        QList<LecturaVozAlta::Voz> lista;
        for (const VozSintetizador &voz : voces) {
            QVERIFY2(voz.idioma.startsWith(u"en"), qPrintable(voz.idioma));
            QVERIFY(!voz.nombre.isEmpty());
            QVERIFY(voz.id.contains(voz.nombre));
            lista.append({voz.id, voz.nombre, voz.idioma});
        }
        const std::optional<VozSintetizador> porOmision = sintetizador.vozPorOmision(u"en-us"_s);
        QVERIFY(porOmision);
        QVERIFY(voces.contains(*porOmision));
        // A language with no voice gives an empty optional, not some voice of another language.
        QVERIFY(!sintetizador.vozPorOmision(u"xx-yy"_s));

        const QJsonArray enviadas = LecturaVozAlta::listaVoces(lista, porOmision->nombre);
        QCOMPARE(enviadas.size(), voces.size());
        QStringList marcadas;
        for (const QJsonValue &voz : enviadas) {
            // QJsonObject returns its keys sorted, so the expected list is alphabetical, and an
            // added or missing key fails here.
            QCOMPARE(voz.toObject().keys(),
                     (QStringList {u"default"_s, u"lang"_s, u"localService"_s, u"name"_s}));
            if (voz.toObject().value(u"default"_s).toBool())
                marcadas.append(voz.toObject().value(u"name"_s).toString());
        }
        // Comparing the collected names, not a count, catches a list with no default, with two, or
        // with the wrong one.
        QCOMPARE(marcadas, QStringList {porOmision->nombre});
    }

    void sinSalidaDeAudioLaLecturaTerminaConElMotivo()
    {
        if (!QMediaDevices::audioOutputs().isEmpty())
            QSKIP("Este equipo tiene salida de audio: la lectura sonaría de verdad.");
        SesionGuion sesion(GuardadoLocal::nuevo(QString(), u"Flite"_s));
        Tareas::esperar(sesion.abrir());
        sesion.editar(renglonesDe({u"h1|scene_heading|COCINA"_s, u"a1|action|Ana entra."_s}));
        LecturaVozAlta lectura;
        // The reader gets a plain pointer. The session is declared first and so is destroyed after
        // the reader.
        lectura.sesion = &sesion;
        lectura.ponerDesdeCursor(false);
        lectura.abrir();
        lectura.reproducir();
        // The macro keeps the event loop running while it waits, so a failure that the engine
        // reports later can still arrive; the reason is read only once reading has stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!lectura.reproduciendo(), 10000);
        // In the interface's words, not the engine's English.
        QCOMPARE(lectura.error(),
                 std::optional(
                     u"No se pudo leer en voz alta: no hay ninguna salida de audio disponible"_s));
    }
};

REGISTRAR_PRUEBA(tst_Sintetizador)
#include "tst_Sintetizador.moc"
