// What a keystroke costs an editor window, through the real text view, the real session and the
// real collaboration core, on a cloud script of the stand-in service: the hand-back of one typed
// letter and of one Enter (the view's lines and edits read back and handed to the session and the
// core, the update queued), and another writer's letter merged into the session and shown by the
// editor's update pass. Each row runs on a script of the line count its name ends with, a scene
// heading every eight lines and the caret in the middle. What comes around each timed step stays
// out of the timing: the key itself, the repaint of the window, putting the text back, the send to
// the service, and the timers that fall due after it (the repagination, the offline copy's
// write). Goal: a 20,000-line script costs within three times a 2,000-line one.

#include "EntornoSesion.h"
#include "GuionLargoBanco.h"

#include "colaboracion/NucleoColaboracion.h"
#include "editor/ControlEditor.h"
#include "editor/CoordinadorEditor.h"
#include "editor/EditorTexto.h"
#include "servicio/RegistrosServicio.h"
#include "texto/VistaGuion.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

// The stand-in service and the windows, made on first need and let go before the application
// object (the service's program ends with them).
std::unique_ptr<EntornoSesion> elEntorno;

EntornoSesion &entorno()
{
    return entornoDeBanco(elEntorno, "bench_EntregaVentana");
}

QJsonArray guion(int lineas)
{
    return guionDeLineas(lineas);
}

template<class Condicion>
bool esperar(Condicion listo)
{
    return esperarEventos(listo, 60000);
}

// One editor window on its own session of a script, and another writer's document of the same
// script, opened from the session's state.
struct Ventana
{
    std::unique_ptr<SesionGuion> sesion;
    ControlEditor control;
    std::unique_ptr<EditorTexto> editor;
    int otro = -1;
    // The other writer's two versions of the script: with and without a letter in one line.
    QByteArray sinLetra;
    QByteArray conLetra;
    bool otroConLetra = false;
    qint64 siguienteRemota = 1'000'000;
    int lineas = 0;
    // The paragraphs the view shows the script in.
    int bloques = 0;

    explicit Ventana(int n)
        : lineas(n)
    {
        EntornoSesion &e = entorno();
        const QString codigo
            = e.servicio
                  .gancho("POST", "guiones",
                          QJsonObject {
                              {"dueno", e.ana.id}, {"titulo", "Banco"}, {"contenido", guion(n)}})
                  .toObject()
                  .value("codigo")
                  .toString();
        sesion = EntornoSesion::abrir(codigo);
        editor = std::make_unique<EditorTexto>(*sesion, control);
        editor->resize(900, 700);
        editor->show();
        if (!esperar([&] { return vista().documento()->blockCount() >= n; }))
            qFatal("La ventana no mostró el guion");
        bloques = vista().documento()->blockCount();

        NucleoColaboracion &nucleo = NucleoColaboracion::compartidoOError();
        otro = nucleo.abrir(nucleo.estado(*sesion->documento()), QStringList());
        QJsonArray elementos
            = QJsonDocument::fromJson(nucleo.contenido(otro)).object().value("elementos").toArray();
        sinLetra = QJsonDocument(elementos).toJson(QJsonDocument::Compact);
        // Three scenes above the caret.
        const int linea = n / 2 - 23;
        QJsonObject cambiada = elementos.at(linea).toObject();
        cambiada.insert("texto", QString(cambiada.value("texto").toString() + u'x'));
        cambiada.remove("html");
        elementos.replace(linea, cambiada);
        conLetra = QJsonDocument(elementos).toJson(QJsonDocument::Compact);
    }
    ~Ventana()
    {
        editor.reset();
        sesion->cerrar();
        NucleoColaboracion::compartidoOError().cerrar(otro);
    }

    VistaGuion &vista() const { return editor->vista(); }

    // The caret in the middle of the script, inside an action line.
    void caretEnMedio(int columna)
    {
        const QTextBlock bloque = vista().documento()->findBlockByNumber(lineas / 2 + 1);
        QTextCursor cursor(bloque);
        cursor.setPosition(bloque.position() + columna);
        vista().setFocus();
        vista().ponerCursor(cursor);
    }

    void tecla(Qt::Key tecla, char letra = 0)
    {
        if (letra)
            QTest::keyClick(vista().viewport(), letra);
        else
            QTest::keyClick(vista().viewport(), tecla);
    }

    // The hand-back the editor makes after the user's pause.
    void entregar() { editor->coordinador().vaciar(); }

    // The editor's update pass, queued by the session's change signals.
    void actualizar() { QCoreApplication::sendPostedEvents(editor.get(), QEvent::MetaCall); }

    // What the timed steps leave for later: the update pass and the repaint, due timers, replies
    // of the service.
    void despues()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        quieta();
    }

    // Until the session has sent what it queued.
    void quieta()
    {
        if (!esperar([&] { return EntornoSesion::quieta(*sesion); }))
            qFatal("La sesión no terminó de enviar");
    }

    // The other writer's next letter, typed or taken back, as an update of the service's log.
    ActualizacionRemota letraAjena()
    {
        otroConLetra = !otroConLetra;
        const std::optional<QString> actualizacion = NucleoColaboracion::compartidoOError().editar(
            otro, otroConLetra ? conLetra : sinLetra);
        if (!actualizacion)
            qFatal("El otro escritor no cambió nada");
        return ActualizacionRemota {.id = ++siguienteRemota,
                                    .autorId = entorno().beto.id,
                                    .rol = QStringLiteral("editor"),
                                    .actualizacion = *actualizacion};
    }
};

std::map<int, std::unique_ptr<Ventana>> abiertas;

Ventana &ventana(int lineas)
{
    std::unique_ptr<Ventana> &v = abiertas[lineas];
    if (!v)
        v = std::make_unique<Ventana>(lineas);
    return *v;
}

} // namespace

// One letter typed in the middle of the script, handed back: the view reads its lines back, the
// session and the core take the edit, and the update is queued.
static void entregaDeUnaLetra(benchmark::State &estado)
{
    Ventana &v = ventana(int(estado.range(0)));
    v.caretEnMedio(10);
    for (auto _ : estado) {
        estado.PauseTiming();
        v.tecla(Qt::Key_unknown, 'a');
        estado.ResumeTiming();
        v.entregar();
        estado.PauseTiming();
        v.despues();
        v.tecla(Qt::Key_Backspace);
        v.entregar();
        v.despues();
        estado.ResumeTiming();
    }
}
BENCHMARK(entregaDeUnaLetra)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// One Enter in the middle of an action line, handed back (the Backspace that joins the line
// again runs outside the timing).
static void entregaDeUnEnter(benchmark::State &estado)
{
    Ventana &v = ventana(int(estado.range(0)));
    v.caretEnMedio(20);
    for (auto _ : estado) {
        estado.PauseTiming();
        v.tecla(Qt::Key_Return);
        estado.ResumeTiming();
        v.entregar();
        estado.PauseTiming();
        v.despues();
        v.tecla(Qt::Key_Backspace);
        v.entregar();
        v.despues();
        if (v.vista().documento()->blockCount() != v.bloques) {
            estado.SkipWithError("El Enter no se deshizo");
            break;
        }
        estado.ResumeTiming();
    }
}
BENCHMARK(entregaDeUnEnter)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Another writer's letter, three scenes above the caret, merged into the session and shown by the
// editor's update pass.
static void letraAjenaMostrada(benchmark::State &estado)
{
    Ventana &v = ventana(int(estado.range(0)));
    v.caretEnMedio(10);
    for (auto _ : estado) {
        estado.PauseTiming();
        const ActualizacionRemota remota = v.letraAjena();
        estado.ResumeTiming();
        v.sesion->aplicar({remota});
        v.actualizar();
        estado.PauseTiming();
        v.despues();
        estado.ResumeTiming();
    }
}
BENCHMARK(letraAjenaMostrada)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacion(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    abiertas.clear();
    elEntorno.reset();
    return 0;
}
