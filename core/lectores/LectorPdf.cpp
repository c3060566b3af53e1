/*
 * Gets the pages of a PDF as JSON through a module loaded on demand, and writes that JSON form
 * from page structures. The direct call loads the module and forwards the bytes; the coroutine
 * runs the same call on the global thread pool and awaits its future. The JSON writer stands apart
 * from both: it checks all the numbers first, then builds the text by hand.
 */
#include "LectorPdf.h"

#include "lectores/ModuloPdf.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QPromise>
#include <QThreadPool>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

Q_LOGGING_CATEGORY(registroPdf, "dravelin.pdf")

QByteArray texto(const QString &texto)
{
    QByteArray salida = "\"";
    const QByteArray utf8 = texto.toUtf8();
    for (const char byte : utf8) {
        // Plain char may be signed, and then the UTF-8 bytes from 0x80 up would be negative and
        // pass for control characters below 0x20.
        const auto unidad = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            salida += '\\';
            salida += byte;
        } else if (unidad < 0x20) {
            salida += "\\u00" % QByteArray::number(unidad, 16).rightJustified(2, '0');
        } else {
            salida += byte;
        }
    }
    salida += '"';
    return salida;
}

// Shortest text that reads back as the same double: full precision, no rounding.
QByteArray numero(double valor)
{
    return QByteArray::number(valor, 'g', QLocale::FloatingPointShortest);
}

bool esFinita(const LectorPdf::Pagina &pagina)
{
    return std::isfinite(pagina.ancho) && std::isfinite(pagina.alto)
        && std::all_of(pagina.items.begin(), pagina.items.end(), [](const LectorPdf::Tramo &t) {
               return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.ancho)
                   && std::isfinite(t.alto);
           });
}

} // namespace

namespace LectorPdf {

std::optional<QByteArray> paginas(const QByteArray &bytes)
{
    QString motivo;
    ModuloPdf *modulo = ModuloPdf::cargar(&motivo);
    if (!modulo) {
        // A broken installation: the import says the file could not be read, the log says why.
        qCWarning(registroPdf) << "No se pudo cargar el módulo PDF:" << motivo;
        return std::nullopt;
    }
    return modulo->paginas(bytes);
}

QCoro::Task<std::optional<QByteArray>> paginasAparte(QByteArray bytes)
{
    // QPromise can only be moved; the shared pointer keeps the job copyable and the promise alive
    // until it finishes.
    auto promesa = std::make_shared<QPromise<std::optional<QByteArray>>>();
    QFuture<std::optional<QByteArray>> futuro = promesa->future();
    promesa->start();
    QThreadPool::globalInstance()->start([promesa, bytes = std::move(bytes)] {
        promesa->addResult(paginas(bytes));
        promesa->finish();
    });
    co_return co_await futuro;
}

std::optional<QByteArray> json(const QList<Pagina> &paginas)
{
    // JSON has no form for infinity or NaN, so a single such number refuses the whole list before
    // anything is written.
    if (!std::all_of(paginas.begin(), paginas.end(), esFinita))
        return std::nullopt;
    QByteArray salida = "[";
    for (const Pagina &pagina : paginas) {
        // Beyond the opening bracket, something is written only once a page has been added.
        if (salida.size() > 1)
            salida += ',';
        salida += "{\"ancho\":" % numero(pagina.ancho) % ",\"alto\":" % numero(pagina.alto)
            % ",\"items\":[";
        for (qsizetype t = 0; t < pagina.items.size(); ++t) {
            const Tramo &tramo = pagina.items[t];
            if (t > 0)
                salida += ',';
            salida += "{\"str\":" % texto(tramo.str) % ",\"x\":" % numero(tramo.x) % ",\"y\":"
                % numero(tramo.y) % ",\"ancho\":" % numero(tramo.ancho) % ",\"alto\":"
                % numero(tramo.alto) % '}';
        }
        salida += "]}";
    }
    salida += ']';
    return salida;
}

} // namespace LectorPdf
