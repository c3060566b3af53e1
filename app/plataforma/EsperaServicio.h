#pragma once

#include "servicio/ErrorRed.h"

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

// How long a window waits for the service before it goes on without it. A service that accepts
// the connection and never answers holds each request for the client's whole time limit, one
// request after another, while the window shows nothing but a busy bar; a window's wait on the
// service ends after `limite` instead, the way a refused connection ends it, so the same offline
// path runs. The request itself is not cut: it goes on by itself to its own end, unobserved.
//
// The wait runs on the desktop's clock (`Escritorio::temporizador`), which a test moves on by hand.
namespace EsperaServicio {

inline constexpr std::chrono::milliseconds limite = std::chrono::seconds(20);

namespace detalle {

// Runs `tarea`, which never throws, and waits for it at most `limite`: true when it ended in time.
QCoro::Task<bool> aTiempo(QCoro::Task<> tarea);

template<typename T>
struct Resultado
{
    std::optional<T> valor;
    std::exception_ptr fallo;
};

template<typename T>
QCoro::Task<> guardar(QCoro::Task<T> tarea, std::shared_ptr<Resultado<T>> resultado)
{
    try {
        resultado->valor.emplace(co_await std::move(tarea));
    } catch (...) {
        resultado->fallo = std::current_exception();
    }
}

QCoro::Task<> guardar(QCoro::Task<> tarea, std::shared_ptr<std::exception_ptr> fallo);

} // namespace detalle

// Awaits `tarea` for at most `limite`: what it gives, or what it throws, when it ends in time;
// otherwise `ErrorRed` with the time-out, as a request the service never answered fails.
template<typename T>
QCoro::Task<T> esperar(QCoro::Task<T> tarea)
{
    auto resultado = std::make_shared<detalle::Resultado<T>>();
    if (!co_await detalle::aTiempo(detalle::guardar(std::move(tarea), resultado)))
        throw ErrorRed(QNetworkReply::TimeoutError);
    if (resultado->fallo)
        std::rethrow_exception(resultado->fallo);
    co_return std::move(*resultado->valor);
}

QCoro::Task<> esperar(QCoro::Task<> tarea);

} // namespace EsperaServicio
