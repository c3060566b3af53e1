// The calendar window on the yardstick script opened as a local file, its 120 scenes scheduled
// over 40 shooting days with a meal on each: the busiest month built and drawn into an image,
// and one drop through the window's `soltar` until the month is drawn again. Both are meant to
// stay under 100 ms.
#include "AperturaEditor.h"

#include "calendario/CeldaDia.h"
#include "calendario/MesCalendario.h"
#include "calendario/TableroCalendario.h"
#include "calendario/VistaCalendario.h"

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <benchmark/benchmark.h>

namespace {

// The state both benchmarks share. Members are destroyed in reverse order of declaration, so the
// window goes before the control and session it was built on, the control before the session it
// points to, and the folder holding the script last. Keep that order when adding a member.
struct Calendario
{
    QTemporaryDir carpeta;
    std::unique_ptr<SesionGuion> sesion;
    std::unique_ptr<ControlEditor> control;
    std::unique_ptr<VistaCalendario> vista;
    QStringList dias;
    int anio = 0;
    int mes = 0;
    // Empty once the setup succeeded; otherwise the reason, which each benchmark reports through
    // `SkipWithError` before touching the other members.
    QString error;
};

// Blocks until the task ends, with the event loop running meanwhile, and turns an exception into
// `false` so that setup can stop with a message.
bool esperar(QCoro::Task<> tarea)
{
    bool bien = true;
    // The wrapper's captures live in the lambda object, not in the coroutine, so `envoltura` has
    // to outlive the run; `waitFor` below returns only when it has finished.
    auto envoltura = [&]() -> QCoro::Task<> {
        try {
            co_await tarea;
        } catch (...) {
            bien = false;
        }
    };
    QCoro::waitFor(envoltura());
    return bien;
}

// Holds the shared state behind a pointer so that `main` can destroy it at a chosen moment instead
// of leaving it to static destruction, after the application is gone.
std::unique_ptr<Calendario> &unico()
{
    static std::unique_ptr<Calendario> c;
    return c;
}

// Builds the state on the first call and returns the same object afterwards. A failed setup is
// kept too: later calls return it with its `error` set and don't try again.
Calendario &calendario()
{
    std::unique_ptr<Calendario> &c = unico();
    if (c)
        return *c;
    c = std::make_unique<Calendario>();
    Calendario &r = *c;
    {
        // Starts on a Monday and skips Sundays, six days a week: 40 days run from 2024-03-04 to
        // 2024-04-18, 24 of them in March and 16 in April.
        for (QDate fecha(2024, 3, 4); r.dias.size() < 40; fecha = fecha.addDays(1)) {
            if (fecha.dayOfWeek() != Qt::Sunday)
                r.dias.append(fecha.toString(Qt::ISODate));
        }
        const QString ruta = r.carpeta.filePath(QStringLiteral("El faro.guion"));
        escribirGuion(ruta, guion120Local());
        r.sesion = std::make_unique<SesionGuion>(QStringLiteral("archivo:") + ruta);
        if (!esperar(r.sesion->abrir()) || r.sesion->renglones().isEmpty()) {
            r.error = QStringLiteral("el guion no se abrió");
            return r;
        }
        if (!esperar(r.sesion->cambiarConfiguracion(
                {{QStringLiteral("calendario_fecha_inicio_prod"), r.dias.first()}}))) {
            r.error = QStringLiteral("la configuración no se guardó");
            return r;
        }
        // The scene rows are filled in by hand from the headings, as no editor window is opened
        // here to supply them.
        QList<FilaEscena> filas;
        QStringList escenas;
        for (const Renglon &renglon : r.sesion->renglones()) {
            if (renglon.tipo != u"scene_heading")
                continue;
            FilaEscena fila;
            fila.id = renglon.id;
            fila.numero = QString::number(filas.size() + 1);
            const CalendarioRodaje::Encabezado encabezado
                = CalendarioRodaje::encabezado(renglon.texto());
            fila.locacion = encabezado.locacion;
            fila.tiempo = encabezado.tiempo;
            // Lengths cycle from 1 to 12: the size is read before the append, so the first scene
            // gets 1, the twelfth 12 and the thirteenth 1 again.
            fila.octavos = 1 + filas.size() % 12;
            filas.append(fila);
            escenas.append(renglon.id);
        }
        r.control = std::make_unique<ControlEditor>();
        r.control->sesion = r.sesion.get();
        r.control->filasEscenas = filas;
        QHash<QString, qint64> octavos;
        for (const FilaEscena &fila : filas)
            octavos.insert(fila.id, fila.octavos);
        const QStringList dias = r.dias;
        r.control->cambiarCalendario(octavos, [&](CalendarioRodaje &cal) {
            // Spreads the scenes evenly and in order by integer division: with 120 scenes over 40
            // days, scenes 0 to 2 fall on day 0 and scene 119 on day 39. The index stays below the
            // number of days.
            for (qsizetype n = 0; n < escenas.size(); ++n)
                cal.mover({escenas.at(n)}, dias.at(n * dias.size() / escenas.size()));
            for (qsizetype d = 0; d < dias.size(); ++d)
                cal.guardarBanner({{QStringLiteral("id"), QStringLiteral("b%1").arg(d)},
                                   {QStringLiteral("texto"), QStringLiteral("COMIDA")},
                                   {QStringLiteral("tiempoEstimado"), QStringLiteral("1:00")},
                                   {QStringLiteral("fecha"), dias.at(d)}});
        });
        QCoreApplication::processEvents();
        QHash<QString, int> porMes;
        // The first seven characters of an ISO date are its year and month, as in "2024-03".
        for (const QString &dia : r.dias)
            ++porMes[dia.left(7)];
        QString mejor;
        for (auto it = porMes.cbegin(); it != porMes.cend(); ++it)
            if (mejor.isEmpty() || it.value() > porMes.value(mejor))
                mejor = it.key();
        r.anio = mejor.left(4).toInt();
        r.mes = mejor.mid(5, 2).toInt();
        r.vista = std::make_unique<VistaCalendario>(*r.sesion, *r.control);
        r.vista->show();
        QCoreApplication::processEvents();
        // Signed distance in months, worked out once before the view moves. From January 2025 to
        // March 2024 it is -12 + 2 = -10, so ten steps back.
        const int pasos = (r.anio - r.vista->anio()) * 12 + (r.mes - r.vista->mes());
        for (int i = 0; i < std::abs(pasos); ++i)
            r.vista->cambiarMes(pasos > 0 ? 1 : -1);
        QCoreApplication::processEvents();
    }
    return r;
}

// Paints at the widget's current size. The fill is needed because a new QImage starts with
// undefined pixels. `render` doesn't need the widget to be on screen, which `BM_MesMasOcupado`
// relies on.
QImage dibujar(QWidget &widget)
{
    QImage imagen(widget.size(), QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::white);
    widget.render(&imagen);
    return imagen;
}

// The busiest month as the window builds it on every change: the calendar read afresh, every
// cell and card made, laid out and drawn.
void BM_MesMasOcupado(benchmark::State &estado)
{
    // Fetched before the loop, so the one-time setup stays out of the timing.
    Calendario &c = calendario();
    if (!c.error.isEmpty()) {
        estado.SkipWithError(c.error.toUtf8().constData());
        return;
    }
    qsizetype fichas = 0;
    for (auto _ : estado) {
        c.vista->tablero()->setCal(c.vista->cal());
        MesCalendario mes(c.anio, c.mes, c.vista->tablero());
        // The month is never shown, so its size has to be given here.
        mes.resize(900, 700);
        mes.ensurePolished();
        benchmark::DoNotOptimize(dibujar(mes));
        // Restarted each round so that the counter holds one month's cards, not the sum over all
        // iterations.
        fichas = 0;
        for (const CeldaDia *celda : mes.celdas())
            fichas += celda->fichas().size();
    }
    estado.counters["fichas"] = double(fichas);
}
BENCHMARK(BM_MesMasOcupado)->Unit(benchmark::kMillisecond);

// One strip dropped on another day of the month: the move as one calendar change, the window
// rebuilt on the next turn, and its month drawn again.
void BM_SoltarYRedibujar(benchmark::State &estado)
{
    Calendario &c = calendario();
    if (!c.error.isEmpty()) {
        estado.SkipWithError(c.error.toUtf8().constData());
        return;
    }
    // Keeps the chronological order of `dias`, so the first and last entries are the month's outer
    // shooting days, 2024-03-04 and 2024-03-30.
    QStringList delMes;
    for (const QString &dia : c.dias)
        if (dia.startsWith(QStringLiteral("%1-%2").arg(c.anio).arg(c.mes, 2, 10, QChar(u'0'))))
            delMes.append(dia);
    const QString primero = delMes.first();
    const QString ultimo = delMes.last();
    // The direction flips each round: one strip goes to the last day, the next comes back, so a
    // run doesn't drain either day.
    bool ida = true;
    for (auto _ : estado) {
        const QString desde = ida ? primero : ultimo;
        const QString hasta = ida ? ultimo : primero;
        ida = !ida;
        const QList<CalendarioRodaje::Item> items = c.vista->cal().items(desde);
        // With no break, this ends as the day's last item that isn't a banner, or empty if there
        // is none.
        QString id;
        for (const CalendarioRodaje::Item &item : items)
            if (item.tipo != CalendarioRodaje::Tipo::banner)
                id = item.id;
        // Taken before the drop: the QPointer turns null when the old month is destroyed, which is
        // how the loop below knows that the rebuild has happened.
        QPointer<MesCalendario> antes = c.vista->findChild<MesCalendario *>();
        if (id.isEmpty() || !c.vista->soltar({id}, hasta, std::nullopt)) {
            estado.SkipWithError("la suelta no se tomó");
            return;
        }
        while (antes)
            QCoreApplication::processEvents();
        // Looked up only after the old month is gone, since an earlier search could return that
        // one.
        MesCalendario *nuevo = c.vista->findChild<MesCalendario *>();
        if (!nuevo) {
            estado.SkipWithError("el mes no se volvió a construir");
            return;
        }
        benchmark::DoNotOptimize(dibujar(*nuevo));
    }
}
// Registered second, and so run second: it moves strips in the shared calendar, while the month
// benchmark above measures the layout as first scheduled.
BENCHMARK(BM_SoltarYRedibujar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The platform is read when QApplication is constructed, so this has to come first. A value
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application so that the folder outlives it. Settings and application
    // data go there instead of the user's own folders.
    QTemporaryDir ajustes;
    qputenv("XDG_DATA_HOME", ajustes.filePath(QStringLiteral("datos")).toUtf8());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes.path());
    QApplication aplicacion(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TavorlineBanco"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_VistaCalendario"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The window and the session go while the application still stands.
    unico().reset();
    return 0;
}
