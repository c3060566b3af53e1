#include "VistaGuion.h"

#include "DisposicionGuion.h"
#include "EstiloGuion.h"

#include <QTextBlock>
#include <QTextDocument>

// Dual dialogue: two characters who speak at once, side by side. The paragraphs of a pair stay in
// text order (left cue and speech, then right cue and speech) and carry the pair's group and
// side in their block formats; pagination finds the well-formed pairs and the layout sets their
// columns side by side.

namespace {

using namespace EstiloGuion;

const QString personaje = QStringLiteral("character");
const QString izquierda = QStringLiteral("izquierda");
const QString derecha = QStringLiteral("derecha");

bool esDeDialogo(const QString &tipo)
{
    return tipo == QLatin1String("dialogue") || tipo == QLatin1String("parenthetical");
}

QString tipoDe(const QTextBlock &bloque)
{
    const QString tipo = textoDe(bloque.blockFormat(), renglonTipo);
    return tipo.isEmpty() ? QStringLiteral("action") : tipo;
}

// The characters of a paragraph without its break: a change of formats asks the gate for these,
// so a pair standing right above an omitted heading is not taken for a join with it.
VistaGuion::Rango rangoDelTexto(const QTextBlock &bloque)
{
    return {bloque.position(), std::max(bloque.length() - 1, 0)};
}

// The paragraphs that a range covers; the one at its start when it is empty.
QList<QTextBlock> bloquesEn(const QTextDocument &documento, const VistaGuion::Rango &rango)
{
    QList<QTextBlock> bloques;
    const int ultimo = documento.characterCount() - 1;
    QTextBlock bloque = documento.findBlock(std::clamp(rango.inicio, 0, ultimo));
    const QTextBlock fin
        = documento.findBlock(std::clamp(rango.inicio + std::max(rango.largo - 1, 0), 0, ultimo));
    for (; bloque.isValid(); bloque = bloque.next()) {
        bloques.append(bloque);
        if (bloque == fin)
            break;
    }
    return bloques;
}

} // namespace

std::optional<QString> VistaGuion::alternarDialogoDual()
{
    if (!m_editable)
        return std::nullopt;

    // The caret's paragraph, the end of the text standing for the last one.
    const int largoTexto = m_documento->characterCount() - 1;
    const QTextBlock delCursor
        = m_documento->findBlock(std::min(cursor().selectionStart(), largoTexto));
    const Dual actual = dual(rangoDelTexto(delCursor));

    // Dissolving works from any paragraph of the pair, left or right.
    if (actual.grupo) {
        QList<CambioDual> cambios;
        for (QTextBlock bloque = m_documento->begin(); bloque.isValid(); bloque = bloque.next()) {
            if (textoDe(bloque.blockFormat(), grupoDual) == *actual.grupo)
                cambios.append({rangoDelTexto(bloque), std::nullopt});
        }
        cambiarDual(cambios);
        return std::nullopt;
    }

    // A paragraph stands at the caret only before the end of the text.
    const bool hayParrafo = delCursor.isValid() && delCursor.position() < largoTexto;
    if (!hayParrafo || tipoDe(delCursor) != personaje)
        return tr("Para crear un Diálogo dual, primero pon el cursor en la línea del PRIMER "
                  "Personaje de los dos que van a hablar al mismo tiempo.");

    // The left column: the cue and the speech right after it.
    QList<QTextBlock> columnaIzquierda {delCursor};
    QTextBlock siguiente = delCursor.next();
    while (siguiente.isValid() && siguiente.position() < largoTexto
           && esDeDialogo(tipoDe(siguiente))) {
        columnaIzquierda.append(siguiente);
        siguiente = siguiente.next();
    }

    // The right column must start with the very next cue, and that cue must be in no pair yet.
    if (!siguiente.isValid() || siguiente.position() >= largoTexto
        || tipoDe(siguiente) != personaje)
        return tr("Diálogo dual necesita dos personajes seguidos, uno justo después del otro "
                  "(este Personaje, su diálogo, y enseguida el siguiente Personaje con el suyo) "
                  "— no encontré un segundo personaje justo después de éste.");
    if (dual(rangoDelTexto(siguiente)).grupo)
        return tr("El siguiente personaje ya es parte de otro Diálogo dual.");

    // One new group for both columns: the right one is the second cue and its speech.
    const QString grupo = Renglon::nuevoId();
    QList<CambioDual> cambios;
    for (const QTextBlock &bloque : std::as_const(columnaIzquierda))
        cambios.append({rangoDelTexto(bloque), Pareja {grupo, izquierda}});
    cambios.append({rangoDelTexto(siguiente), Pareja {grupo, derecha}});
    for (QTextBlock bloque = siguiente.next();
         bloque.isValid() && bloque.position() < largoTexto && esDeDialogo(tipoDe(bloque));
         bloque = bloque.next())
        cambios.append({rangoDelTexto(bloque), Pareja {grupo, derecha}});
    cambiarDual(cambios);
    return std::nullopt;
}

VistaGuion::Dual VistaGuion::dual(const Rango &parrafo) const
{
    const QTextBlock bloque
        = m_documento->findBlock(std::clamp(parrafo.inicio, 0, m_documento->characterCount() - 1));
    const auto texto = [&bloque](Clave clave) -> std::optional<QString> {
        const QVariant valor = bloque.blockFormat().property(clave);
        if (valor.typeId() != QMetaType::QString)
            return std::nullopt;
        return valor.toString();
    };
    return {texto(grupoDual), texto(ladoDual)};
}

void VistaGuion::quitarDual(const Rango &rango)
{
    // The empty last paragraph is a block too: what typing there takes is its block format.
    for (const QTextBlock &bloque : bloquesEn(*m_documento, rango)) {
        QTextBlockFormat formato = bloque.blockFormat();
        if (!formato.hasProperty(grupoDual) && !formato.hasProperty(ladoDual))
            continue;
        formato.clearProperty(grupoDual);
        formato.clearProperty(ladoDual);
        QTextCursor(bloque).setBlockFormat(formato);
    }
}

void VistaGuion::cambiarDual(const QList<CambioDual> &cambios)
{
    if (cambios.isEmpty())
        return;
    // Every range asks the one gate; the first refusal (with its beep) leaves all unchanged.
    for (const CambioDual &cambio : cambios) {
        if (!permitirCambio(cambio.rango.inicio, cambio.rango.largo, std::nullopt))
            return;
    }
    // The marks go in as one edit block, so the document is laid out once for all of them.
    QTextCursor escritor(m_documento);
    escritor.beginEditBlock();
    for (const CambioDual &cambio : cambios) {
        if (!cambio.pareja) {
            quitarDual(cambio.rango);
            continue;
        }
        QTextBlockFormat marca;
        marca.setProperty(grupoDual, cambio.pareja->grupo);
        marca.setProperty(ladoDual, cambio.pareja->lado);
        for (const QTextBlock &bloque : bloquesEn(*m_documento, cambio.rango))
            QTextCursor(bloque).mergeBlockFormat(marca);
    }
    escritor.endEditBlock();
    // The next repagination lays the pair out in columns.
    marcasCambiadas();
}

QMap<int, Paginacion::BloqueDual> VistaGuion::bloquesDuales() const
{
    struct Datos
    {
        int inicio;
        QString tipo;
        QString grupo;
        QString lado;
    };
    QMap<int, Paginacion::BloqueDual> bloques;
    if (m_documento->characterCount() <= 1)
        return bloques;
    // The dual marks of every paragraph; without any there is nothing to lay out.
    std::vector<Datos> parrafos;
    bool alguno = false;
    for (QTextBlock bloque = m_documento->begin(); bloque.isValid(); bloque = bloque.next()) {
        const QTextBlockFormat formato = bloque.blockFormat();
        Datos datos {bloque.position(), tipoDe(bloque), textoDe(formato, grupoDual),
                     textoDe(formato, ladoDual)};
        alguno = alguno || !datos.grupo.isEmpty();
        parrafos.push_back(std::move(datos));
    }
    if (!alguno)
        return bloques;
    // A group that was split, reordered or only partly marked forms no block.
    const auto cuantos = parrafos.size();
    for (size_t i = 0; i < cuantos;) {
        const Datos &primero = parrafos.at(i);
        const bool empieza = !primero.grupo.isEmpty() && primero.lado == izquierda
            && primero.tipo == personaje && (i == 0 || parrafos.at(i - 1).grupo != primero.grupo);
        if (!empieza) {
            ++i;
            continue;
        }
        Paginacion::BloqueDual bloque;
        size_t j = i;
        while (j < cuantos && parrafos.at(j).grupo == primero.grupo
               && parrafos.at(j).lado == izquierda)
            bloque.izquierda.append(parrafos.at(j++).inicio);
        const size_t primeroDerecha = j;
        while (j < cuantos && parrafos.at(j).grupo == primero.grupo
               && parrafos.at(j).lado == derecha)
            bloque.derecha.append(parrafos.at(j++).inicio);
        if (!bloque.derecha.isEmpty() && parrafos.at(primeroDerecha).tipo == personaje
            && (j >= cuantos || parrafos.at(j).grupo != primero.grupo))
            bloques.insert(primero.inicio, bloque);
        i = std::max(i + 1, j);
    }
    return bloques;
}

std::optional<QString> VistaGuion::columnaDual(int inicio) const
{
    const QTextBlock bloque = m_documento->findBlock(inicio);
    if (!bloque.isValid() || bloque.position() != inicio)
        return std::nullopt;
    const QString columna = m_disposicion->ajuste(bloque).columna;
    if (columna.isEmpty())
        return std::nullopt;
    return columna;
}
