/*
 * Finds the misspelled words of a script and underlines them in its text view. `vincular` reads
 * the session's settings and accepted words and ends in `aplicar`, which picks the dictionaries,
 * builds the set of ignored words, empties both caches and hands the view a callback. The view
 * calls back into `decorar` with a paragraph, which is split by `palabras` and judged word by word
 * through `esErrorGuardado`. `errores` walks the whole document over the same paragraph cache.
 * Cached answers hold only until the next `aplicar`, so a change to the languages, underline
 * setting or accepted words takes full effect only after calling it.
 */
#include "CorrectorGuion.h"

#include "comun/Blancos.h"
#include "plataforma/ServicioOrtografia.h"
#include "sesion/ConfiguracionGuion.h"
#include "sesion/SesionGuion.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTimer>

#include <tuple>

namespace {

// Only the first character changes and the rest keeps its case: "ana" gives "Ana", and "mcCoy"
// gives "McCoy".
QString primeraMayuscula(const QString &palabra)
{
    if (palabra.isEmpty())
        return palabra;
    // The first character, not the first code unit: a letter outside the basic plane is two.
    const qsizetype largo = palabra.at(0).isHighSurrogate() && palabra.size() > 1 ? 2 : 1;
    return palabra.left(largo).toUpper() + palabra.mid(largo);
}

// Tells words from plain numbers for `palabras`: "1999" holds no letter and is dropped, "3D" holds
// one and is kept.
bool conLetra(QStringView texto)
{
    return std::any_of(texto.begin(), texto.end(), [](QChar c) { return c.isLetter(); });
}

} // namespace

// Kept in lower case because `ignoradas` derives the other two forms from it: "cont'd" also yields
// "Cont'd" and "CONT'D".
const QStringList CorrectorGuion::reservadas {QStringLiteral("int"), QStringLiteral("ext"),
                                              QStringLiteral("est"), QStringLiteral("more"),
                                              QStringLiteral("cont'd")};

const QStringList &CorrectorGuion::letrasSueltas()
{
    static const QStringList letras = [] {
        QStringList lista;
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            lista.append(QString(QChar(c)));
        // À to Ö is 23 letters, Ñ among them; the range stops just before the multiplication sign
        // at 0x00D7.
        for (char16_t c = 0x00C0; c <= 0x00D6; ++c)
            lista.append(QString(QChar(c)));
        return lista;
    }();
    return letras;
}

CorrectorGuion::CorrectorGuion(QObject *parent)
    : CorrectorGuion(ServicioOrtografia::shared(), parent)
{ }

// The service is held by reference, so it must outlive the checker.
CorrectorGuion::CorrectorGuion(ServicioOrtografia &servicio, QObject *parent)
    : QObject(parent)
    , m_servicio(servicio)
{
    // A dictionary that finishes opening may change what is underlined.
    connect(&m_servicio, &ServicioOrtografia::cargado, this, [this](const QString &nombre) {
        // With three active dictionaries the first two to open do nothing here and the last one
        // applies. Before the first `aplicar` the active list is empty, so no arrival passes the
        // test.
        if (m_activos.contains(nombre) && todosListos())
            aplicar();
    });
}

CorrectorGuion::~CorrectorGuion()
{
    // The callback given to the view captures this object, so it has to be withdrawn before the
    // checker goes. The comparison leaves alone a view that already answers to another checker.
    if (m_vista) {
        m_vista->ponerOrtografia(nullptr);
        if (m_vista->corrector == this)
            m_vista->corrector = nullptr;
    }
}

std::optional<QString> CorrectorGuion::idiomaDelMac(const QString &codigo,
                                                    const QStringList &disponibles)
{
    const QStringList piezas = codigo.split(u'-', Qt::SkipEmptyParts);
    if (piezas.isEmpty())
        return std::nullopt;
    QStringList candidatos;
    // Only a two-letter second piece is taken as a region: "es-mx" tries "es_MX" and then "es",
    // while "zh-hans" tries just "zh".
    if (piezas.size() >= 2 && piezas.at(1).size() == 2)
        candidatos.append(piezas.at(0) + u'_' + piezas.at(1).toUpper());
    candidatos.append(piezas.at(0));
    for (const QString &candidato : std::as_const(candidatos))
        if (disponibles.contains(candidato))
            return candidato;
    return std::nullopt;
}

// Lookups in `esError` are exact, so each accepted spelling has to be listed: "ana" covers "ana",
// "Ana" and "ANA", but "aNa" would still be checked. Repeated entries are possible and vanish when
// `aplicar` makes a set of the list.
QStringList CorrectorGuion::ignoradas(const QSet<QString> &palabras)
{
    QStringList lista;
    for (const QString &palabra : palabras)
        lista << palabra << primeraMayuscula(palabra) << palabra.toUpper();
    return lista;
}

// Walks the boundaries, remembering where a word starts and closing it at the next end. In "Hola,
// 1999" it keeps {0, 4} and drops the number at 6 for lack of letters. Positions count UTF-16
// units from the start of the text.
QList<CorrectorGuion::Rango> CorrectorGuion::palabras(const QString &texto)
{
    QList<Rango> lista;
    QTextBoundaryFinder buscador(QTextBoundaryFinder::Word, texto);
    qsizetype inicio = -1;
    while (buscador.position() >= 0 && buscador.position() < texto.size()) {
        const qsizetype posicion = buscador.position();
        if (buscador.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
            inicio = posicion;
        const qsizetype siguiente = buscador.toNextBoundary();
        if (siguiente < 0)
            break;
        if (inicio >= 0 && (buscador.boundaryReasons() & QTextBoundaryFinder::EndOfItem)) {
            if (conLetra(QStringView(texto).mid(inicio, siguiente - inicio)))
                lista.append({int(inicio), int(siguiente - inicio)});
            // One boundary can end a word and start another. Clearing the start here is harmless
            // then, because the next pass looks at the same position and sets it again.
            inicio = -1;
        }
    }
    return lista;
}

void CorrectorGuion::setVista(VistaGuion *vista)
{
    // The old view is released first, or it would go on drawing with this checker's callback. The
    // new one gets no underlines until the next `aplicar`.
    if (m_vista && m_vista != vista) {
        m_vista->ponerOrtografia(nullptr);
        if (m_vista->corrector == this)
            m_vista->corrector = nullptr;
    }
    m_vista = vista;
    if (vista)
        vista->corrector = this;
}

void CorrectorGuion::vincular(SesionGuion &sesion, VistaGuion &vista)
{
    setVista(&vista);
    const QPointer<SesionGuion> debil(&sesion);
    auto leerAjustes = [this, debil] {
        if (!debil)
            return;
        const ConfiguracionGuion &configuracion = debil->configuracion();
        idiomas = configuracion.idiomasOrtografia;
        subrayado = configuracion.subrayadoOrtografia;
        subrayadoGuion = configuracion.subrayadoOrtografia;
    };
    leerAjustes();
    m_sesion = &sesion;
    const QPointer<CorrectorGuion> yo(this);
    // The session keeps this callback and may outlive the checker, hence the guarded pointer.
    sesion.setAvisoOrtografia([yo](const QStringList &palabras) {
        if (yo)
            yo->aceptar(palabras);
    });
    // Tying the checker to a second session must drop the first one's connection, or both would
    // overwrite the settings. On the first call there is nothing to drop.
    disconnect(m_alCambiar);
    // Only the spelling settings change the marks: another setting (a title page an import
    // brings, say) leaves them as they are, where checking a long script again from scratch took
    // tens of milliseconds.
    m_alCambiar
        = connect(&sesion, &SesionGuion::versionConfiguracionCambiada, this, [this, leerAjustes] {
              const auto antes = std::tuple(idiomas, subrayado, subrayadoGuion);
              leerAjustes();
              if (std::tuple(idiomas, subrayado, subrayadoGuion) != antes)
                  aplicar();
          });
    // Runs `aplicar` even when both lists are empty, which is what puts the settings read above in
    // force.
    aceptar(sesion.configuracion().palabrasGuion + sesion.diccionario());
}

bool CorrectorGuion::todosListos() const
{
    return std::all_of(m_activos.cbegin(), m_activos.cend(),
                       [this](const QString &nombre) { return m_servicio.listo(nombre); });
}

void CorrectorGuion::aplicar()
{
    // Without a view the settings and accepted words are simply kept, and take effect at the first
    // `aplicar` after one is set.
    if (!m_vista)
        return;
    // Languages: one mapped dictionary is checked alone; none or several identify by word.
    QStringList mapeados;
    for (const QString &codigo : std::as_const(idiomas))
        if (const auto idioma = idiomaDelMac(codigo, m_servicio.disponibles()))
            mapeados.append(*idioma);
    m_automatica = mapeados.size() != 1;
    // With "es-mx" and "en-us" both mapped, both are active and identification is automatic; with
    // nothing mapped, all the installed dictionaries are.
    m_activos = mapeados.isEmpty() ? m_servicio.disponibles() : mapeados;
    m_activos.removeDuplicates();
    m_servicio.preparar(m_activos);

    // Words never flagged.
    QSet<QString> nunca(m_aceptadas);
    // Added to a copy, so the reserved words do not appear in `aceptadas` and `olvidar` cannot
    // remove them.
    for (const QString &reservada : reservadas)
        nunca.insert(reservada);
    const QStringList lista = ignoradas(nunca) + letrasSueltas();
    m_ignoradas = QSet<QString>(lista.cbegin(), lista.cend());

    // Underline, drawn again from scratch. Marks change how words are drawn, never where a
    // line breaks: only the paragraphs whose marks changed are laid out again, so a dictionary
    // that arrives after a long script opened does not lay the whole script out a second time.
    m_respuestas.clear();
    // These answers were given under the previous dictionaries and ignored words; if kept, a word
    // just accepted would stay underlined.
    m_porParrafo.clear();
    m_subrayando = subrayado && !idiomas.isEmpty();
    if (m_subrayando)
        m_vista->ponerOrtografia([this](const QTextBlock &bloque) { return decorar(bloque); });
    else
        m_vista->ponerOrtografia(nullptr);
    m_vista->redecorarTodo();
    Q_EMIT aplicado();
}

void CorrectorGuion::aceptar(const QStringList &palabras)
{
    // The whole list goes in before the single `aplicar` below, since each run redraws the view's
    // marks.
    for (const QString &palabra : palabras) {
        const QString limpia = Blancos::sinEspaciosNiTabuladores(palabra).toLower();
        if (!limpia.isEmpty())
            m_aceptadas.insert(limpia);
    }
    aplicar();
}

void CorrectorGuion::olvidar(const QString &palabra)
{
    // Lower case is the form `aceptar` stores; blanks around the word are not trimmed here.
    m_aceptadas.remove(palabra.toLower());
    aplicar();
}

bool CorrectorGuion::esError(const QString &palabra) const
{
    if (palabra.isEmpty() || idiomas.isEmpty() || m_ignoradas.contains(palabra))
        return false;
    return !m_servicio.acepta(palabra, m_activos);
}

bool CorrectorGuion::esErrorGuardado(const QString &palabra)
{
    const auto hallada = m_respuestas.constFind(palabra);
    if (hallada != m_respuestas.cend())
        return *hallada;
    const bool error = esError(palabra);
    m_respuestas.insert(palabra, error);
    return error;
}

QList<CorrectorGuion::Rango> CorrectorGuion::erroresEn(const QString &texto)
{
    QList<Rango> lista;
    for (const Rango &palabra : palabras(texto))
        if (esErrorGuardado(texto.mid(palabra.inicio, palabra.largo)))
            lista.append(palabra);
    return lista;
}

QList<QTextLayout::FormatRange> CorrectorGuion::decorar(const QTextBlock &bloque)
{
    // Until every active dictionary is open, nothing: a word one of them would accept must not
    // flash as a misspelling. The checker applies again once they are.
    if (!todosListos())
        return {};
    const QString texto = bloque.text();
    // Typing makes a new paragraph text with every key: the cache starts again now and then.
    if (m_porParrafo.size() > 20000)
        m_porParrafo.clear();
    // Keyed by text, so identical paragraphs share one answer. The search comes after the clearing
    // above, which would invalidate its iterator.
    auto hallados = m_porParrafo.constFind(texto);
    if (hallados == m_porParrafo.cend())
        hallados = m_porParrafo.insert(texto, erroresEn(texto));
    // This local format hides the boolean member `subrayado` for the rest of the method.
    QTextCharFormat subrayado;
    subrayado.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    subrayado.setUnderlineColor(QColor(220, 38, 38));
    QList<QTextLayout::FormatRange> formatos;
    for (const Rango &rango : *hallados)
        formatos.append({rango.inicio, rango.largo, subrayado});
    return formatos;
}

QList<CorrectorGuion::Rango> CorrectorGuion::errores()
{
    QList<Rango> lista;
    if (!m_vista || idiomas.isEmpty())
        return lista;
    // `decorar` can return nothing and be called again later, but this caller gets one answer, so
    // the dictionaries must be open before words are judged and cached.
    m_servicio.esperar(m_activos);
    const QList<Rango> &omitidas = m_vista->omitidas();
    const QSet<int> &ocultos = m_vista->ocultos();
    for (QTextBlock bloque = m_vista->documento()->begin(); bloque.isValid();
         bloque = bloque.next()) {
        const int inicio = bloque.position();
        // Omitted scenes, heading and body, are left out.
        if (ocultos.contains(inicio))
            continue;
        // A block's length includes its paragraph separator, hence the minus one; an empty
        // paragraph has length zero.
        const Rango parrafo {inicio, bloque.length() - 1};
        // Ranges are half open: an omitted {100, 50} covers a paragraph at 140 but not one at 150.
        // The equal-start test catches an empty paragraph at 100, which the strict overlap test
        // would miss.
        const bool omitida = std::any_of(omitidas.cbegin(), omitidas.cend(), [&](const Rango &r) {
            return r.inicio == inicio
                || (r.inicio < parrafo.inicio + parrafo.largo
                    && parrafo.inicio < r.inicio + r.largo);
        });
        if (omitida)
            continue;
        const QString texto = bloque.text();
        auto hallados = m_porParrafo.constFind(texto);
        if (hallados == m_porParrafo.cend())
            hallados = m_porParrafo.insert(texto, erroresEn(texto));
        // Cached ranges count from the paragraph's start: a word at 6 in a paragraph at 200 is
        // reported at 206.
        for (const Rango &rango : *hallados)
            lista.append({inicio + rango.inicio, rango.largo});
    }
    return lista;
}

QStringList CorrectorGuion::sugerencias(const QString &palabra, int hasta) const
{
    return m_servicio.sugerencias(palabra, m_activos, hasta);
}

QStringList CorrectorGuion::sugerencias(const Rango &para, int hasta) const
{
    if (!m_vista)
        return {};
    const QString texto = m_vista->documento()->toPlainText();
    // The range may date from before an edit: {48, 5} in a text cut to 50 characters would end at
    // 53, so it gets no suggestions.
    if (para.inicio < 0 || para.inicio + para.largo > texto.size())
        return {};
    return sugerencias(texto.mid(para.inicio, para.largo), hasta);
}

void CorrectorGuion::agregarAlDiccionario(const QString &palabra)
{
    if (m_sesion)
        m_sesion->agregarAlDiccionario(palabra);
}

void CorrectorGuion::aceptarEnGuion(const QString &palabra)
{
    // Queued: the session's request runs on its own, and whoever chose the item returns.
    const QPointer<SesionGuion> sesion = m_sesion;
    // Pointer and word are captured by value because this method returns before the lambda runs,
    // and the session may be gone by then.
    QTimer::singleShot(0, sesion, [sesion, palabra] {
        if (sesion)
            sesion->aceptarEnGuion(palabra);
    });
}
