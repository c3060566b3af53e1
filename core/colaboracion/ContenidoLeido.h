#pragma once

#include "colaboracion/ListaRegistros.h"

#include <QByteArray>

#include <optional>

// A document's content as the host last read it from the core, the JSON text
// `{"elementos":[…],"catalogo":…}`, kept so that the next reading brings across only what changed
// since. A remote update of one line then costs that line, where the whole script would be built
// in the engine, converted and left for its collector on every merge.
class ContenidoLeido
{
public:
    // The content as the core wrote it whole; nothing when it does not have that shape.
    static std::optional<ContenidoLeido> de(QByteArray texto);

    const QByteArray &texto() const { return m_lista ? m_lista->texto() : m_texto; }

    // Applies the core's changes since this content: a first line "desde hasta catalogo", where
    // the records [desde, hasta) are replaced by the records that follow, one per line ("0 -1"
    // replaces them all), and the catalogue's JSON text last when "catalogo" is 1. False, with
    // the content as it was, when they do not fit it.
    bool aplicar(const QByteArray &cambios);

private:
    explicit ContenidoLeido(QByteArray texto);
    // Splits the text into its records, on the first change.
    bool partir();

    // The text as read whole, until it is split.
    QByteArray m_texto;
    std::optional<ListaRegistros> m_lista;
};
