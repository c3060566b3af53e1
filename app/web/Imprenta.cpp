/*
 * Prints either a PDF carried in a message or the page in the view, after the user has picked a
 * printer. A message whose PDF cannot be used falls through to printing the page. The two roads
 * differ in timing: a PDF is drawn here before the call returns, with a printer on the stack,
 * while the page is printed by the engine later, with a printer on the heap. Both give up when the
 * view is not visible in a window.
 */
#include "Imprenta.h"

#include "plataforma/Escritorio.h"
#include "web/Navegador.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrinter>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace Imprenta {

namespace {

bool elegir(QPrinter &impresora, QWidget *ventana)
{
    return Escritorio::actual().elegirImpresora(impresora, ventana);
}

QWidget *ventanaDe(Navegador &navegador)
{
    QWebEngineView *vista = navegador.vista();
    return vista && vista->isVisible() ? vista->window() : nullptr;
}

// Each page drawn at the printer's resolution, as large as the printable area allows, turned a
// quarter when its orientation differs from the paper's.
void imprimirDocumento(QPdfDocument &documento, QPrinter &impresora)
{
    QPainter pintor;
    if (!pintor.begin(&impresora))
        return;
    const QRectF area = impresora.pageLayout().paintRectPixels(impresora.resolution());
    for (int pagina = 0; pagina < documento.pageCount(); ++pagina) {
        // The painter opens the first sheet itself, so only later pages ask for one. A page of no
        // size is skipped after this step and leaves its sheet blank.
        if (pagina > 0)
            impresora.newPage();
        const QSizeF puntos = documento.pagePointSize(pagina);
        if (puntos.isEmpty())
            continue;
        const bool apaisada = puntos.width() > puntos.height();
        const bool papelApaisado = area.width() > area.height();
        const bool girar = apaisada != papelApaisado;
        // For a turned page the width and height of the target are swapped before fitting. An 842
        // x 595 page on a 4800 x 6800 area is fitted into 6800 x 4800, giving about 6793 x 4800,
        // and the quarter turn makes it 4800 wide. A square page counts as upright.
        const QSizeF destino = girar ? QSizeF(area.height(), area.width()) : area.size();
        const QSizeF ajustada = puntos.scaled(destino, Qt::KeepAspectRatio);
        const QImage imagen = documento.render(pagina, ajustada.toSize());
        pintor.save();
        pintor.translate(area.center());
        if (girar)
            pintor.rotate(90);
        // The rectangle is centred on the origin, so the turn is about the middle of the page and
        // not a corner.
        pintor.drawImage(QRectF(QPointF(-ajustada.width() / 2, -ajustada.height() / 2), ajustada),
                         imagen);
        pintor.restore();
    }
    pintor.end();
}

} // namespace

void imprimirPagina(Navegador &navegador)
{
    QWebEngineView *vista = navegador.vista();
    QWidget *ventana = ventanaDe(navegador);
    if (!vista || !ventana)
        return;
    // The engine prints on its own time: the printer lives until it says it is done.
    auto *impresora = new QPrinter(QPrinter::HighResolution);
    if (!elegir(*impresora, ventana)) {
        delete impresora;
        return;
    }
    // The handler must disconnect itself, but its connection exists only once connect() has
    // returned; the shared holder is filled then. Without the disconnection, a later print from
    // this view would delete the same printer again.
    auto conexion = std::make_shared<QMetaObject::Connection>();
    *conexion = QObject::connect(vista, &QWebEngineView::printFinished, vista,
                                 [impresora, conexion](bool) {
                                     QObject::disconnect(*conexion);
                                     delete impresora;
                                 });
    vista->print(impresora);
}

void imprimir(Navegador &navegador, const QJsonObject &mensaje)
{
    QWidget *ventana = ventanaDe(navegador);
    if (!ventana)
        return;
    if (mensaje.value(u"tipo").toString() == u"pdf" && mensaje.value(u"datos").isString()) {
        // Strict decoding rejects the whole text at the first bad character; the default would
        // skip it and yield altered bytes.
        const QByteArray::FromBase64Result bytes = QByteArray::fromBase64Encoding(
            mensaje.value(u"datos").toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (bytes) {
            // Declared before the document, so it is destroyed after the document that reads from
            // it.
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(*bytes);
            buffer->open(QIODevice::ReadOnly);
            QPdfDocument documento;
            documento.load(buffer.get());
            if (documento.status() == QPdfDocument::Status::Ready && documento.pageCount() > 0) {
                QPrinter impresora(QPrinter::HighResolution);
                if (elegir(impresora, ventana))
                    imprimirDocumento(documento, impresora);
                // Also reached when the print dialog is cancelled, so that a cancelled PDF does
                // not go on to print the page.
                return;
            }
        }
    }
    imprimirPagina(navegador);
}

} // namespace Imprenta
