/*
 * Works out completions for the caret's line and writes the chosen one over it. evaluarAhora reads
 * the line's text and type, gathers matching entries, some from fixed tables and some from
 * memoria, and hands them to mostrarSugerencias with a function that turns an entry into the full
 * new line. That function stays in m_aceptar while the box holds the entries;
 * resaltadaRepiteLoEscrito and aceptarAhora both apply it to the highlighted row.
 * instalarSugerencias has to run first, because the later steps use the box it creates.
 */
#include "VistaGuion.h"

#include "CajaSugerencias.h"
#include "EstiloGuion.h"
#include "TextoGuion.h"
#include "comun/Blancos.h"

#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>

// Autocompletion: under the caret's line a list offers scene prefixes, remembered locations and
// times of day in a scene heading, and remembered names and extensions in a character cue.
// Choosing an entry replaces the line's whole text; a scene prefix typed in an action line makes
// it a scene heading.

namespace {

using namespace EstiloGuion;

// The first scene prefix that the upper-cased text starts with, followed by a space.
std::optional<QString> prefijoDe(const QString &mayusculas)
{
    for (const QString &prefijo : VistaGuion::prefijosEscena) {
        // The space required after the prefix keeps the table's order from mattering: "INT./EXT.
        // CASA" does not match "INT." because a slash follows it.
        if (mayusculas.startsWith(prefijo + u' '))
            return prefijo;
    }
    return std::nullopt;
}

// An empty start matches every entry, so a blank scene heading is offered the whole prefix table.
// An entry equal to the start is kept, unlike in completan.
QStringList queEmpiezan(const QStringList &tabla, const QString &inicio)
{
    QStringList entradas;
    for (const QString &entrada : tabla) {
        if (entrada.startsWith(inicio))
            entradas.append(entrada);
    }
    return entradas;
}

// A remembered entry equal to what was typed is no completion of it.
QStringList completan(const QStringList &memoria, const QString &mayusculas)
{
    QStringList entradas;
    for (const QString &entrada : memoria) {
        const QString suya = entrada.toUpper();
        // memoria() also reads the line being typed, so without the inequality a half-typed "CAS"
        // would be offered back to itself.
        if (suya.startsWith(mayusculas) && suya != mayusculas)
            entradas.append(entrada);
    }
    return entradas;
}

} // namespace

const QStringList VistaGuion::prefijosEscena {QStringLiteral("INT."), QStringLiteral("EXT."),
                                              QStringLiteral("INT./EXT."),
                                              QStringLiteral("EXT./INT.")};
const QStringList VistaGuion::momentosBase {QStringLiteral("DÍA"), QStringLiteral("TARDE"),
                                            QStringLiteral("NOCHE")};
const QStringList VistaGuion::momentosTodos {
    QStringLiteral("DÍA"),      QStringLiteral("TARDE"),     QStringLiteral("NOCHE"),
    QStringLiteral("AMANECER"), QStringLiteral("ANOCHECER"), QStringLiteral("MÁS TARDE")};
const QStringList VistaGuion::etiquetasPersonaje {
    QStringLiteral("(V.O.)"), QStringLiteral("(O.S.)"), QStringLiteral("(O.C.)"),
    QStringLiteral("(CONT'D)"), QStringLiteral("(SUBTÍTULO)")};

void VistaGuion::instalarSugerencias()
{
    m_cajaSugerencias = new CajaSugerencias(m_texto);
    ponerCaja(m_cajaSugerencias);
    m_evaluarSugerencias = [this] {
        evaluarAhora();
    };
    m_aceptarSugerencia = [this] {
        aceptarAhora();
    };
    // The box keeps this callback, so it holds a guarded pointer that turns null if the view is
    // destroyed first. The row argument is ignored; aceptarAhora asks the box for its highlighted
    // row.
    const QPointer<VistaGuion> vista(this);
    m_cajaSugerencias->alElegir = [vista](int) {
        if (vista)
            vista->aceptarAhora();
    };
}

QString VistaGuion::textoDelParrafo() const
{
    return m_documento->findBlock(posicionCursor()).text();
}

// Gives the place between the prefix and the first hyphen, in the case it was typed: "int. Casa -
// noche" yields "Casa". A heading with no complete prefix, or with nothing before the hyphen,
// yields nothing.
std::optional<QString> VistaGuion::ubicacion(const QString &encabezado)
{
    const std::optional<QString> prefijo = prefijoDe(encabezado.toUpper());
    if (!prefijo)
        return std::nullopt;
    QString lugar = Blancos::sinEspaciosNiTabuladores(encabezado.mid(prefijo->size()));
    const int guion = lugar.indexOf(u'-');
    if (guion >= 0)
        lugar = Blancos::sinEspaciosNiTabuladores(lugar.left(guion));
    if (lugar.isEmpty())
        return std::nullopt;
    return lugar;
}

// Rebuilt from the whole document on each call, so edits need no bookkeeping here. Entries keep
// the order of their first appearance.
VistaGuion::Memoria VistaGuion::memoria() const
{
    Memoria memoria;
    for (QTextBlock bloque = m_documento->begin(); bloque.isValid(); bloque = bloque.next()) {
        const QString texto = bloque.text();
        if (texto.isEmpty())
            continue;
        const QString tipo = textoDe(bloque.blockFormat(), renglonTipo);
        if (tipo == QLatin1String("scene_heading")) {
            const std::optional<QString> lugar = ubicacion(texto);
            if (lugar && !memoria.ubicaciones.contains(*lugar))
                memoria.ubicaciones.append(*lugar);
        } else if (tipo == QLatin1String("character")) {
            // Without a parenthesis indexOf gives -1, and left(-1) returns the whole text, so
            // "ANA" and "ANA (V.O.)" both give the name "ANA".
            const QString nombre
                = Blancos::sinEspaciosNiTabuladores(texto.left(texto.indexOf(u'(')));
            if (!nombre.isEmpty() && !memoria.personajes.contains(nombre))
                memoria.personajes.append(nombre);
        }
    }
    return memoria;
}

void VistaGuion::evaluarAhora()
{
    // Closing first means that each early return below leaves no outdated list open.
    cerrarCaja();
    if (cursor().hasSelection())
        return;
    const QString x = textoDelParrafo();
    const QString u = x.toUpper();
    const QString tipo = tipoEnCursor();

    if (tipo == QLatin1String("action")) {
        const bool esPrefijo
            = std::any_of(prefijosEscena.cbegin(), prefijosEscena.cend(),
                          [&](const QString &p) { return u == p || u.startsWith(p + u' '); });
        if (esPrefijo)
            cambiarTipo(QStringLiteral("scene_heading"));
        return;
    }

    if (tipo == QLatin1String("scene_heading")) {
        const std::optional<QString> prefijo = prefijoDe(u);
        if (!prefijo) {
            // No prefix followed by a space yet: "IN" and "INT." both offer "INT." and
            // "INT./EXT.", and the space added on acceptance moves the line on to the location
            // stage.
            mostrarSugerencias(queEmpiezan(prefijosEscena, u),
                               [](const QString &entrada) -> QString { return entrada + u' '; });
            return;
        }
        const QString p = *prefijo;
        QString resto = x.mid(p.size());
        while (!resto.isEmpty() && resto.front().isSpace())
            resto.remove(0, 1);
        const int guion = resto.indexOf(u'-');
        // No hyphen means the location is still being typed: "INT. CAS" with a remembered "CASA"
        // becomes "INT. CASA - ", ready for the time of day.
        if (guion < 0) {
            const QString lugar = Blancos::sinEspaciosNiTabuladores(resto).toUpper();
            if (lugar.isEmpty())
                return;
            mostrarSugerencias(completan(memoria().ubicaciones, lugar),
                               [p](const QString &entrada) -> QString {
                                   return p + u' ' + entrada + QStringLiteral(" - ");
                               });
            return;
        }
        const QString lugar = Blancos::sinEspaciosNiTabuladores(resto.left(guion));
        const QString momento = Blancos::sinEspaciosNiTabuladores(resto.mid(guion + 1)).toUpper();
        // Right after the hyphen only the three base times appear; one typed letter searches the
        // full table, so "A" offers "AMANECER" and "ANOCHECER". The location goes back in as
        // typed, not upper-cased.
        mostrarSugerencias(momento.isEmpty() ? momentosBase : queEmpiezan(momentosTodos, momento),
                           [p, lugar](const QString &entrada) -> QString {
                               return p + u' ' + lugar + QStringLiteral(" - ") + entrada;
                           });
        return;
    }

    if (tipo == QLatin1String("character")) {
        if (x.endsWith(u'(')) {
            // The entries bring their own opening parenthesis, so the typed one is dropped: "ANA
            // (" becomes "ANA (V.O.)".
            const QString base = x.chopped(1);
            mostrarSugerencias(etiquetasPersonaje, [base](const QString &entrada) -> QString {
                return base + entrada;
            });
            return;
        }
        // An empty text is the start of every name, so without this return a blank cue would list
        // them all.
        if (x.isEmpty())
            return;
        mostrarSugerencias(completan(memoria().personajes, u),
                           [](const QString &entrada) -> QString { return entrada; });
    }
}

void VistaGuion::mostrarSugerencias(const QStringList &entradas,
                                    const std::function<QString(const QString &)> &aceptacion)
{
    if (entradas.isEmpty())
        return;
    const Rango parrafo = parrafoEn(posicionCursor());
    const std::optional<QRectF> cuadro = marco(parrafo);
    if (!cuadro)
        return;
    // Stored only once there are entries and a place to show them.
    m_aceptar = aceptacion;
    m_cajaSugerencias->mostrar(entradas);
    // The paragraph type's left margin is added so that the list is indented like the line's text.
    const qreal sangria = EstiloGuion::parrafo(tipoEnCursor(), true).leftMargin();
    m_cajaSugerencias->setPos(cuadro->left() + sangria, cuadro->bottom() + 4);
    m_cajaSugerencias->show();
}

// True when accepting would change nothing but letter case, as with "int. casa - noche" while
// "NOCHE" is highlighted.
bool VistaGuion::resaltadaRepiteLoEscrito() const
{
    const int fila = m_cajaSugerencias->resaltada();
    if (!m_aceptar || fila < 0 || fila >= m_cajaSugerencias->opciones().size())
        return false;
    const QString nuevo = m_aceptar(m_cajaSugerencias->opciones().at(fila));
    return nuevo.compare(textoDelParrafo(), Qt::CaseInsensitive) == 0;
}

void VistaGuion::aceptarAhora()
{
    const int fila = m_cajaSugerencias->resaltada();
    if (!m_aceptar || fila < 0 || fila >= m_cajaSugerencias->opciones().size()) {
        cerrarCaja();
        return;
    }
    const QTextBlock bloque = m_documento->findBlock(posicionCursor());
    // Built before the box closes, since both the row and the function belong to the open list.
    const QString nuevo = m_aceptar(m_cajaSugerencias->opciones().at(fila));
    cerrarCaja();

    QTextCursor linea(bloque);
    // EndOfBlock stops before the paragraph separator, so the replacement cannot join this line to
    // the next.
    linea.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    if (!permitirCambio(linea.selectionStart(), linea.selectionEnd() - linea.selectionStart(),
                        nuevo))
        return;
    // Raised only after permitirCambio agrees, so a refusal cannot leave it set, and held through
    // textoCambiado so that the insertion counts as an acceptance.
    aceptando = true;
    // The first character's formats, or what typing there takes, keep the line's id and type.
    QTextCharFormat formato
        = bloque.length() > 1 ? QTextCursor(bloque).charFormat() : bloque.charFormat();
    // length() counts the paragraph separator, so 1 means an empty line. charFormat() reads the
    // character before the cursor, hence the step past the first one.
    if (bloque.length() > 1) {
        QTextCursor primero(bloque);
        primero.movePosition(QTextCursor::NextCharacter);
        formato = primero.charFormat();
    }
    linea.insertText(nuevo, formato);
    // insertText leaves the cursor behind the new text, so the caret lands where typing continues.
    ponerCursor(linea);
    textoCambiado();
    aceptando = false;
}
