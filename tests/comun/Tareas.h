#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

// Waiting for a coroutine from a test function. QCoro::waitFor never returns when the task
// throws, so the task runs inside a wrapper that catches the exception and rethrows it here.
namespace Tareas {

template<class T>
T esperar(QCoro::Task<T> tarea)
{
    std::exception_ptr fallo;
    auto envoltura = [&]() -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await tarea;
        } catch (...) {
            fallo = std::current_exception();
        }
        co_return std::nullopt;
    };
    std::optional<T> resultado = QCoro::waitFor(envoltura());
    if (fallo)
        std::rethrow_exception(fallo);
    return std::move(*resultado);
}

inline void esperar(QCoro::Task<> tarea)
{
    std::exception_ptr fallo;
    auto envoltura = [&]() -> QCoro::Task<> {
        try {
            co_await tarea;
        } catch (...) {
            fallo = std::current_exception();
        }
    };
    QCoro::waitFor(envoltura());
    if (fallo)
        std::rethrow_exception(fallo);
}

// The error of type E that the task throws; none when it succeeds. Other errors propagate.
template<class E, class T>
std::optional<E> error(QCoro::Task<T> tarea)
{
    try {
        esperar(std::move(tarea));
    } catch (const E &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace Tareas
