#include "EsperaServicio.h"

#include "plataforma/Escritorio.h"

#include "comun/Temporizador.h"

#include <QCoroSignal>
#include <QObject>

namespace {

// Says once that a watched task has ended; the wait's timer says it through the same signal.
class FinTarea : public QObject
{
    Q_OBJECT

public:
    bool terminada = false;

Q_SIGNALS:
    void listo();
};

QCoro::Task<> vigilar(QCoro::Task<> tarea, std::shared_ptr<FinTarea> fin)
{
    co_await std::move(tarea);
    fin->terminada = true;
    Q_EMIT fin->listo();
}

} // namespace

namespace EsperaServicio {

namespace detalle {

QCoro::Task<bool> aTiempo(QCoro::Task<> tarea)
{
    auto fin = std::make_shared<FinTarea>();
    // The watcher owns the task from here; a task that ends late ends in it, unobserved.
    vigilar(std::move(tarea), fin);
    if (fin->terminada)
        co_return true;
    const std::unique_ptr<Temporizador> reloj = Escritorio::actual().temporizador();
    QObject::connect(reloj.get(), &Temporizador::vencido, fin.get(), &FinTarea::listo);
    reloj->iniciar(limite);
    co_await qCoro(fin.get(), &FinTarea::listo);
    co_return fin->terminada;
}

QCoro::Task<> guardar(QCoro::Task<> tarea, std::shared_ptr<std::exception_ptr> fallo)
{
    try {
        co_await std::move(tarea);
    } catch (...) {
        *fallo = std::current_exception();
    }
}

} // namespace detalle

QCoro::Task<> esperar(QCoro::Task<> tarea)
{
    auto fallo = std::make_shared<std::exception_ptr>();
    if (!co_await detalle::aTiempo(detalle::guardar(std::move(tarea), fallo)))
        throw ErrorRed(QNetworkReply::TimeoutError);
    if (*fallo)
        std::rethrow_exception(*fallo);
}

} // namespace EsperaServicio

#include "EsperaServicio.moc"
