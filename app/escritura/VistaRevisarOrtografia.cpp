/*
 * Drives a dialog that walks through a script's misspellings one at a time. The constructor builds
 * the widgets once and ends in recalcular(), which asks the checker for its error ranges, picks
 * the current one, stores its word and first guess, and lets mostrar() redraw from that state.
 * Each of the four action buttons passes the stored word or the replacement field to the checker
 * or the script view, then calls recalcular() again. Ranges are offsets into the view's plain
 * text, so they hold only until that text is edited.
 */
#include "VistaRevisarOrtografia.h"

#include "escritura/CorrectorGuion.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Counted in QString units on each side of the word, not in whole words, so a snippet may begin or
// end mid-word.
constexpr int alrededor = 30;
const QChar elipsis(0x2026);

// Swaps newlines and the Unicode line and paragraph separators for spaces, one for one, so the
// length stays the same and the snippet flows as a single paragraph.
QString sinSaltos(QString texto)
{
    texto.replace(u'\n', u' ');
    texto.replace(QChar(0x2028), u' ');
    texto.replace(QChar(0x2029), u' ');
    return texto;
}

QFont letraOrtografia(int pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont fuente;
    fuente.setPixelSize(pixeles);
    fuente.setWeight(peso);
    return fuente;
}

} // namespace

VistaRevisarOrtografia::VistaRevisarOrtografia(CorrectorGuion &corrector, QWidget *padre)
    : QDialog(padre)
    , m_corrector(&corrector)
{
    setObjectName(u"vistaRevisarOrtografia"_s);
    setWindowTitle(tr("Revisar ortografía"));
    setFixedWidth(ancho);
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(20, 20, 20, 20);
    pila->setSpacing(12);

    auto *cabecera = new QHBoxLayout;
    auto *titulo = new QLabel(tr("Revisar ortografía"));
    titulo->setFont(letraOrtografia(15, QFont::DemiBold));
    cabecera->addWidget(titulo);
    cabecera->addStretch();
    m_cuenta = new QLabel;
    m_cuenta->setObjectName(u"cuenta"_s);
    m_cuenta->setFont(letraOrtografia(11));
    m_cuenta->setForegroundRole(QPalette::PlaceholderText);
    cabecera->addWidget(m_cuenta);
    pila->addLayout(cabecera);

    m_ninguno = new QLabel(tr("No se encontró ningún error de ortografía 🎉"));
    m_ninguno->setObjectName(u"ninguno"_s);
    m_ninguno->setForegroundRole(QPalette::PlaceholderText);
    pila->addWidget(m_ninguno);

    m_cuerpo = new QWidget;
    m_cuerpo->setObjectName(u"cuerpo"_s);
    auto *cuerpo = new QVBoxLayout(m_cuerpo);
    cuerpo->setContentsMargins(0, 0, 0, 0);
    cuerpo->setSpacing(12);
    m_contexto = new QTextEdit;
    m_contexto->setObjectName(u"contexto"_s);
    m_contexto->setReadOnly(true);
    m_contexto->setFrameShape(QFrame::NoFrame);
    m_contexto->setFixedHeight(72);
    m_contexto->setFocusPolicy(Qt::NoFocus);
    cuerpo->addWidget(m_contexto);
    m_filaSugerencias = new QWidget;
    m_filaSugerencias->setObjectName(u"sugerencias"_s);
    m_sugerenciasLayout = new QHBoxLayout(m_filaSugerencias);
    m_sugerenciasLayout->setContentsMargins(0, 0, 0, 0);
    m_sugerenciasLayout->setSpacing(6);
    cuerpo->addWidget(m_filaSugerencias);
    m_reemplazo = new QLineEdit;
    m_reemplazo->setObjectName(u"reemplazo"_s);
    cuerpo->addWidget(m_reemplazo);
    auto *acciones = new QHBoxLayout;
    auto boton = [&](const QString &nombre, const QString &texto) {
        auto *b = new QPushButton(texto);
        b->setObjectName(nombre);
        // Push buttons in a QDialog are auto-default unless told otherwise, and one with focus
        // would take Enter. Turning that off on every button here leaves Enter to "Cambiar", the
        // one made default below.
        b->setAutoDefault(false);
        acciones->addWidget(b);
        return b;
    };
    QPushButton *ignorar = boton(u"ignorar"_s, tr("Ignorar"));
    QPushButton *agregar = boton(u"agregar"_s, tr("Agregar al diccionario"));
    acciones->addStretch();
    m_cambiarTodas = boton(u"cambiarTodas"_s, tr("Cambiar todas"));
    m_cambiar = boton(u"cambiar"_s, tr("Cambiar"));
    m_cambiar->setDefault(true);
    cuerpo->addLayout(acciones);
    pila->addWidget(m_cuerpo);

    auto *pie = new QHBoxLayout;
    pie->addStretch();
    auto *cerrar = new QPushButton(tr("Cerrar"));
    cerrar->setObjectName(u"cerrar"_s);
    cerrar->setAutoDefault(false);
    pie->addWidget(cerrar);
    pila->addLayout(pie);

    // Runs for typing and for setText() alike, so picking a guess also updates both buttons. It
    // stays silent when the new text equals the old one, which is why mostrar() sets the same two
    // states itself.
    connect(m_reemplazo, &QLineEdit::textChanged, this, [this](const QString &texto) {
        m_cambiar->setEnabled(!texto.isEmpty());
        m_cambiarTodas->setEnabled(!texto.isEmpty());
    });
    connect(m_cambiar, &QPushButton::clicked, this, &VistaRevisarOrtografia::cambiar);
    connect(m_cambiarTodas, &QPushButton::clicked, this, &VistaRevisarOrtografia::cambiarTodas);
    connect(ignorar, &QPushButton::clicked, this, &VistaRevisarOrtografia::ignorar);
    connect(agregar, &QPushButton::clicked, this, &VistaRevisarOrtografia::agregar);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);

    // The sheet is as wide as its design asks, or as its row of buttons needs at the desktop's
    // font, so that no button's text is cut.
    setFixedWidth(std::max(ancho, pila->totalMinimumSize().width()));
    // Has to come last: it writes to the labels, the field, the buttons and the guesses row, and
    // those pointers have no value until the lines above create them.
    recalcular();
}

// Cuts the snippet by clamping both sides to the text. In a text of 100 with a word at 40 of
// length 5, the left part is 10 to 40 and the right part 45 to 75, both with an ellipsis. A word
// at 30 starts its left part exactly at 0 and gets none, and neither does a right part that ends
// exactly at the end of the text. A range that falls outside the text gives three empty strings.
VistaRevisarOrtografia::Contexto VistaRevisarOrtografia::contexto(const QString &texto,
                                                                  const Rango &rango)
{
    const qsizetype largo = texto.size();
    const qsizetype inicio = rango.inicio;
    const qsizetype fin = rango.inicio + rango.largo;
    if (inicio < 0 || fin > largo)
        return {};
    Contexto c;
    const qsizetype desde = std::max<qsizetype>(inicio - alrededor, 0);
    c.antes = texto.mid(desde, inicio - desde);
    if (inicio - alrededor >= 1)
        c.antes.prepend(elipsis);
    c.palabra = texto.mid(inicio, fin - inicio);
    const qsizetype hasta = std::min<qsizetype>(fin + alrededor, largo);
    c.despues = texto.mid(fin, hasta - fin);
    if (fin + alrededor < largo)
        c.despues.append(elipsis);
    c.antes = sinSaltos(c.antes);
    c.palabra = sinSaltos(c.palabra);
    c.despues = sinSaltos(c.despues);
    return c;
}

// Read afresh from the view on each call, so ranges are measured against the text as it is now.
// Empty when the checker is gone or has no view.
QString VistaRevisarOrtografia::textoDeVista() const
{
    if (!m_corrector || !m_corrector->vista())
        return {};
    return m_corrector->vista()->documento()->toPlainText();
}

// An empty result means the range no longer fits the text. The bounds check matters because mid()
// would otherwise return a shortened word instead of failing.
QString VistaRevisarOrtografia::palabra(const Rango &rango) const
{
    const QString texto = textoDeVista();
    if (rango.inicio < 0 || rango.inicio + rango.largo > texto.size())
        return {};
    return texto.mid(rango.inicio, rango.largo);
}

// With no errors the index rests at 0, which is not below a size of 0, so this gives nothing
// instead of reading past the list.
std::optional<VistaRevisarOrtografia::Rango> VistaRevisarOrtografia::actual() const
{
    if (m_indice >= 0 && m_indice < m_errores.size())
        return m_errores.at(m_indice);
    return std::nullopt;
}

QString VistaRevisarOrtografia::reemplazo() const
{
    return m_reemplazo->text();
}

// Replaces the whole state in dependency order: errors, index, guesses, word, field, and only then
// the drawing. The index is merely held inside the new list and is never advanced, so the sheet
// moves on because a handled word drops out of errores(). With no guesses, value(0) is an empty
// string, which leaves the field empty and both change buttons off.
void VistaRevisarOrtografia::recalcular()
{
    m_errores = m_corrector ? m_corrector->errores() : QList<Rango>();
    m_indice = m_errores.isEmpty() ? 0 : std::min(m_indice, int(m_errores.size()) - 1);
    const std::optional<Rango> rango = actual();
    m_sugerencias = rango && m_corrector ? m_corrector->sugerencias(*rango, 5) : QStringList();
    m_palabra = rango ? palabra(*rango) : QString();
    m_reemplazo->setText(m_sugerencias.value(0));
    mostrar();
}

// Draws the state that recalcular() left and scans nothing itself. Without a current error it
// stops after swapping the body for the "none found" label, so the hidden body keeps its old
// content until the next error is drawn.
void VistaRevisarOrtografia::mostrar()
{
    const std::optional<Rango> rango = actual();
    m_cuenta->setVisible(!m_errores.isEmpty());
    m_cuenta->setText(tr("%1 de %2").arg(m_indice + 1).arg(m_errores.size()));
    m_ninguno->setVisible(!rango);
    m_cuerpo->setVisible(rango.has_value());
    if (!rango)
        return;

    // Built from formats, never from markup: the script's text is shown as it is.
    const Contexto c = contexto(textoDeVista(), *rango);
    QTextDocument *documento = m_contexto->document();
    documento->clear();
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    documento->setDefaultFont(mono);
    QTextCursor cursor(documento);
    // The plain format is passed explicitly for the text after the word as well; without it the
    // cursor would carry on in the bold red of the word.
    QTextCharFormat llano;
    cursor.insertText(c.antes, llano);
    QTextCharFormat resaltado;
    resaltado.setFont(mono);
    resaltado.setFontWeight(QFont::Bold);
    resaltado.setForeground(QColor(220, 38, 38));
    cursor.insertText(c.palabra, resaltado);
    cursor.insertText(c.despues, llano);

    // takeAt() only detaches an item from the layout, so the button and the item are each deleted
    // here. The trailing stretch has no widget, and deleting null does nothing. Deleting at once
    // works because a guess button's own click only fills the field and never comes back through
    // here.
    while (QLayoutItem *item = m_sugerenciasLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString &guess : std::as_const(m_sugerencias)) {
        auto *boton = new QPushButton(guess);
        boton->setObjectName(u"sugerencia"_s);
        boton->setAutoDefault(false);
        // The guess is captured by value, since the loop variable is gone by the time the button
        // is clicked.
        connect(boton, &QPushButton::clicked, this, [this, guess] { m_reemplazo->setText(guess); });
        m_sugerenciasLayout->addWidget(boton);
    }
    m_sugerenciasLayout->addStretch();
    m_filaSugerencias->setVisible(!m_sugerencias.isEmpty());
    // Needed besides the textChanged handler: on the first showing an empty guess leaves the empty
    // field unchanged, no signal is sent, and the buttons would stay enabled.
    const bool conReemplazo = !m_reemplazo->text().isEmpty();
    m_cambiar->setEnabled(conReemplazo);
    m_cambiarTodas->setEnabled(conReemplazo);
}

// Changes one occurrence, found again in a fresh scan. The word must match m_palabra exactly, case
// included. If it was shown at 100 and now stands at 40 and 112, the distances are 60 and 12, so
// the one at 112 is changed; on a tie the one listed first stays. When none is left nothing is
// replaced, and the sheet just refreshes.
void VistaRevisarOrtografia::cambiar()
{
    const QString texto = m_reemplazo->text();
    const std::optional<Rango> visto = actual();
    VistaGuion *vista = m_corrector ? m_corrector->vista() : nullptr;
    if (visto && vista && !texto.isEmpty()) {
        // The misspelling shown may have moved or gone since: the one still holding the word,
        // nearest to where it was, is the one changed.
        std::optional<Rango> destino;
        for (const Rango &rango : m_corrector->errores()) {
            if (palabra(rango) != m_palabra)
                continue;
            if (!destino
                || std::abs(rango.inicio - visto->inicio)
                    < std::abs(destino->inicio - visto->inicio))
                destino = rango;
        }
        if (destino)
            vista->reemplazar(QList<Rango> {*destino}, texto);
    }
    recalcular();
}

// Unlike cambiar(), this compares in lower case, so "Ola" and "ola" are both taken, and both
// receive the field's text exactly as typed.
void VistaRevisarOrtografia::cambiarTodas()
{
    const QString texto = m_reemplazo->text();
    VistaGuion *vista = m_corrector ? m_corrector->vista() : nullptr;
    if (actual() && vista && !texto.isEmpty()) {
        const QString buscada = m_palabra.toLower();
        QList<Rango> rangos;
        for (const Rango &rango : m_corrector->errores())
            if (palabra(rango).toLower() == buscada)
                rangos.append(rango);
        // All ranges go in a single call because they come from one scan: replacing them one by
        // one with a text of another length would shift the offsets of those further on.
        if (!rangos.isEmpty())
            vista->reemplazar(rangos, texto);
    }
    recalcular();
}

// Gives the checker the word as it was written through aceptar() and in lower case through
// aceptarEnGuion(). The actual() test keeps this from running with the empty word held when no
// error is shown.
void VistaRevisarOrtografia::ignorar()
{
    if (m_corrector && actual()) {
        const QString palabra = m_palabra;
        m_corrector->aceptar(palabra);
        m_corrector->aceptarEnGuion(palabra.toLower());
    }
    recalcular();
}

// Same steps as ignorar(), except that the lower-case word goes to agregarAlDiccionario().
void VistaRevisarOrtografia::agregar()
{
    if (m_corrector && actual()) {
        const QString palabra = m_palabra;
        m_corrector->aceptar(palabra);
        m_corrector->agregarAlDiccionario(palabra.toLower());
    }
    recalcular();
}
