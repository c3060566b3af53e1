/*
 * Decides whether bytes can be imported by trial: quick checks first, then a full parse whose
 * result is dropped, with a refusal leaving `comprobar` as an ErrorFormato.
 */
#include "Importable.h"

#include "lectores/Codificacion.h"
#include "lectores/ErrorFormato.h"
#include "lectores/LectorFdx.h"
#include "lectores/LectorGuion.h"

#include <QCoreApplication>

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("Importable", texto);
}

} // namespace

namespace Importable {

bool esTexto(const QByteArray &bytes)
{
    return Codificacion::decodificar(bytes).has_value();
}

void comprobar(const QString &nombre, const QString &formato, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw ErrorFormato(tr("«%1» está vacío: no hay ningún guion que importar.").arg(nombre));
    if (formato == u"pdf") {
        // Readers allow some bytes before the header; a kilobyte is the customary limit.
        if (!bytes.left(1024).contains("%PDF-"))
            throw ErrorFormato(tr("«%1» no es un documento PDF.").arg(nombre));
        // PDFs are binary, so they must leave before the text check; nothing past the header is
        // verified.
        return;
    }
    if (!esTexto(bytes))
        throw ErrorFormato(tr("«%1» no es un archivo de texto, así que no puede ser un guion .%2.")
                               .arg(nombre, formato));
    // Fountain matches neither branch: decoding as text is enough for it.
    try {
        if (formato == u"fdx")
            LectorFdx::leer(bytes);
        else if (formato == u"guion")
            LectorGuion::leer(bytes);
    } catch (const ErrorFormato &fallo) {
        // Both values go in one `arg` call, so a "%2" inside the file's name is not replaced.
        throw ErrorFormato(tr("No se pudo importar «%1»: %2").arg(nombre, fallo.descripcion()));
    }
}

} // namespace Importable
