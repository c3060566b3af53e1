#include "FormatoTramos.h"

#include "EstiloGuion.h"
#include "VistaGuion.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <functional>

namespace {

using namespace EstiloGuion;
using Formato = QMap<QString, QString>;

const QString pesoFuente = QStringLiteral("font-weight");

// The character format of the character at a position (the paragraph's own at its break).
QTextCharFormat formatoEn(const QTextDocument &documento, int posicion)
{
    const QTextBlock bloque = documento.findBlock(posicion);
    for (auto it = bloque.begin(); !it.atEnd(); ++it) {
        const QTextFragment pedazo = it.fragment();
        if (posicion >= pedazo.position() && posicion < pedazo.position() + pedazo.length())
            return pedazo.charFormat();
    }
    return bloque.charFormat();
}

void cambiarFormato(VistaGuion &vista, const std::function<void(Formato &)> &cambio)
{
    // 1-3. Suggestion mode only proposes text; a read-only view, nothing selected or a gate that
    // refuses leave the text as it is.
    if (vista.sugiriendo) {
        Q_EMIT vista.avisoPedido(QCoreApplication::translate(
            "VistaGuion",
            "En modo sugerencia sólo se propone texto: unir renglones, cambiar "
            "el tipo o dar formato lo hace un editor en modo edición."));
        return;
    }
    const QTextCursor seleccion = vista.cursor();
    if (!vista.editable() || !seleccion.hasSelection())
        return;
    const int inicio = seleccion.selectionStart();
    const int fin = seleccion.selectionEnd();
    if (!vista.permitirCambio(inicio, fin - inicio, std::nullopt))
        return;

    // 4. Run by run, in one edit of the document. The runs are collected before any of them
    // changes, as a change can merge or split the document's fragments.
    QTextDocument &documento = *vista.documento();
    struct Pedazo
    {
        int desde;
        int hasta;
        QTextCharFormat caracter;
        QString tipo;
    };
    QList<Pedazo> pedazos;
    for (QTextBlock bloque = documento.findBlock(inicio);
         bloque.isValid() && bloque.position() < fin; bloque = bloque.next()) {
        const QString tipo = textoDe(bloque.blockFormat(), renglonTipo);
        if (tipo.isEmpty() || textoDe(bloque.blockFormat(), renglonId).isEmpty())
            continue;
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment pedazo = it.fragment();
            const int desde = std::max(pedazo.position(), inicio);
            const int hasta = std::min(pedazo.position() + pedazo.length(), fin);
            if (desde < hasta)
                pedazos.append({desde, hasta, pedazo.charFormat(), tipo});
        }
    }
    QTextCursor escritor(&documento);
    escritor.beginEditBlock();
    for (const Pedazo &pedazo : std::as_const(pedazos)) {
        Formato nuevo = formato(pedazo.caracter, pedazo.tipo);
        cambio(nuevo);
        // "normal" only means something where the type itself is bold.
        if (nuevo.value(pesoFuente) == QLatin1String("normal") && !negrita().contains(pedazo.tipo))
            nuevo.remove(pesoFuente);
        escritor.setPosition(pedazo.desde);
        escritor.setPosition(pedazo.hasta, QTextCursor::KeepAnchor);
        escritor.setCharFormat(conAspecto(pedazo.caracter, nuevo, pedazo.tipo));
    }
    escritor.endEditBlock();

    // 5. The read-back carries the new formats into the lines.
    vista.textoCambiado();
}

} // namespace

namespace FormatoTramos {

void alternar(VistaGuion &vista, const QString &propiedad)
{
    // 1. Nothing selected, or a selection past the end of the text.
    const QTextCursor seleccion = vista.cursor();
    const int inicio = seleccion.selectionStart();
    if (!seleccion.hasSelection() || inicio >= vista.documento()->characterCount() - 1)
        return;
    // 2-5. The first selected character decides.
    const QTextCharFormat primero = formatoEn(*vista.documento(), inicio);
    if (propiedad == pesoFuente) {
        const bool negritaAhora = primero.hasProperty(QTextFormat::FontWeight)
            && primero.fontWeight() >= QFont::DemiBold;
        aplicar(vista, pesoFuente,
                negritaAhora ? QStringLiteral("normal") : QStringLiteral("bold"));
    } else if (propiedad == QLatin1String("font-style")) {
        aplicar(vista, propiedad,
                primero.fontItalic() ? std::nullopt : std::optional(QStringLiteral("italic")));
    } else {
        aplicar(vista, QStringLiteral("text-decoration"),
                primero.fontUnderline() ? std::nullopt
                                        : std::optional(QStringLiteral("underline")));
    }
}

void aplicar(VistaGuion &vista, const QString &propiedad, const std::optional<QString> &valor)
{
    cambiarFormato(vista, [&](Formato &formato) {
        if (valor)
            formato.insert(propiedad, *valor);
        else
            formato.remove(propiedad);
    });
}

void limpiar(VistaGuion &vista)
{
    cambiarFormato(vista, [](Formato &formato) { formato.clear(); });
}

} // namespace FormatoTramos
