#include "CampoConSugerencias.h"

#include "ListaSugerencias.h"
#include "SugerenciasFlotantes.h"
#include "comun/Blancos.h"
#include "plataforma/Iconos.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int coincidenciasMaximas = 8;
// How long after losing the focus the field checks it is still unfocused, so a pick from the
// list, which may take the focus on its way, commits once.
constexpr int esperaFoco = 200; // ms
// Outside a host the list hangs this far below the field's top edge, or 2 px below its bottom
// edge when the field is taller than usual.
constexpr int caidaLista = 26;

// Letter case and accents ignored, with no locale: the text decomposed, its combining marks
// dropped and the rest case-folded.
QString plegado(const QString &texto)
{
    const QString descompuesto = texto.normalized(QString::NormalizationForm_D);
    QString resultado;
    resultado.reserve(descompuesto.size());
    for (const QChar c : descompuesto) {
        if (c.category() != QChar::Mark_NonSpacing)
            resultado.append(c);
    }
    return resultado.toCaseFolded();
}

} // namespace

CampoConSugerencias::CampoConSugerencias(const QString &titulo, const QString &valor,
                                         const QStringList &sugerencias, bool vaciarAlGuardar,
                                         Guardar guardar, QWidget *padre)
    : QLineEdit(padre)
    , m_valor(valor)
    , m_sugerencias(sugerencias)
    , m_vaciarAlGuardar(vaciarAlGuardar)
    , m_guardar(std::move(guardar))
    , m_elegir(new QToolButton(this))
{
    setPlaceholderText(titulo);
    setText(vaciarAlGuardar ? QString() : valor);
    m_escribiendo = false;
    m_esperaFoco.setSingleShot(true);
    m_esperaFoco.setInterval(esperaFoco);
    connect(&m_esperaFoco, &QTimer::timeout, this, &CampoConSugerencias::comprobarFoco);
    connect(this, &QLineEdit::textChanged, this, &CampoConSugerencias::alCambiarTexto);
    // Typing after a pick is new text that a later focus loss commits.
    connect(this, &QLineEdit::textEdited, this, [this] { m_eligio = false; });
    installEventFilter(this);

    m_elegir->setObjectName(QStringLiteral("elegirGuardado"));
    m_elegir->setAutoRaise(true);
    m_elegir->setFocusPolicy(Qt::NoFocus);
    m_elegir->setCursor(Qt::ArrowCursor);
    m_elegir->setIcon(Iconos::icono(QStringLiteral("chevron.down"), m_elegir));
    m_elegir->setToolTip(tr("Elegir uno ya guardado"));
    m_menu = new QMenu(m_elegir);
    connect(m_menu, &QMenu::aboutToShow, this, &CampoConSugerencias::construirMenu);
    // The menu is the field's: it opens under the whole field, as its typed list does, not under
    // the button at the field's end, where a button's own menu would open.
    connect(m_elegir, &QToolButton::clicked, this, &CampoConSugerencias::abrirMenu);
    ponerSugerencias(sugerencias);
}

CampoConSugerencias::~CampoConSugerencias()
{
    if (m_anfitrion)
        m_anfitrion->retirar(this);
    delete m_propia;
}

QStringList CampoConSugerencias::coincidencias(const QString &texto, const QStringList &sugerencias)
{
    const QString consulta = plegado(Blancos::sinEspaciosNiTabuladores(texto));
    if (consulta.isEmpty())
        return {};
    QStringList alPrincipio;
    QStringList dentro;
    for (const QString &sugerencia : sugerencias) {
        const QString forma = plegado(sugerencia);
        if (forma == consulta || !forma.contains(consulta))
            continue;
        (forma.startsWith(consulta) ? alPrincipio : dentro).append(sugerencia);
    }
    return (alPrincipio + dentro).mid(0, coincidenciasMaximas);
}

QStringList CampoConSugerencias::coincidencias() const
{
    return m_escribiendo ? coincidencias(text(), m_sugerencias) : QStringList();
}

ListaSugerencias *CampoConSugerencias::lista() const
{
    if (m_anfitrion)
        return m_anfitrion->mostrado() == this && m_anfitrion->lista()->isVisible()
            ? m_anfitrion->lista()
            : nullptr;
    return m_propia && m_propia->isVisible() ? m_propia.data() : nullptr;
}

void CampoConSugerencias::ponerValor(const QString &valor)
{
    if (m_vaciarAlGuardar) {
        m_valor = valor;
        return;
    }
    // Never under the user's fingers: a value that arrives while the field has the focus waits
    // until it leaves, and is dropped if the user's own text is committed then.
    if (hasFocus()) {
        m_valorDiferido = valor;
        return;
    }
    m_valorDiferido.reset();
    m_valor = valor;
    setText(valor);
    m_escribiendo = false;
    actualizarLista();
}

void CampoConSugerencias::ponerSugerencias(const QStringList &sugerencias)
{
    m_sugerencias = sugerencias;
    m_elegir->setVisible(!sugerencias.isEmpty());
    const int reserva = sugerencias.isEmpty() ? 0 : m_elegir->sizeHint().width();
    setTextMargins(0, 0, reserva, 0);
    resizeEvent(nullptr);
    actualizarLista();
}

void CampoConSugerencias::confirmar()
{
    const QString texto = text().trimmed();
    if (m_vaciarAlGuardar) {
        if (texto.isEmpty())
            return;
        clear();
        if (m_guardar)
            m_guardar(texto);
    } else if (texto != m_valor) {
        // The committed text is the value now, so a later focus loss does not send it twice; a
        // value that arrived before it is older than it.
        m_valor = texto;
        m_valorDiferido.reset();
        if (m_guardar)
            m_guardar(texto);
    }
    m_resaltada.reset();
    actualizarLista();
}

void CampoConSugerencias::elegir(int indice)
{
    const QStringList actuales = coincidencias();
    if (indice < 0 || indice >= actuales.size())
        return;
    m_eligio = true;
    tomarEleccion(actuales.at(indice));
}

void CampoConSugerencias::tomarEleccion(const QString &texto)
{
    setText(texto);
    m_escribiendo = false;
    confirmar();
}

void CampoConSugerencias::alCambiarTexto()
{
    m_escribiendo = hasFocus();
    m_resaltada.reset();
    actualizarLista();
}

bool CampoConSugerencias::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto != this
        || (evento->type() != QEvent::KeyPress && evento->type() != QEvent::ShortcutOverride))
        return QLineEdit::eventFilter(objeto, evento);
    auto *tecla = static_cast<QKeyEvent *>(evento);
    const QStringList actuales = coincidencias();
    const int cuantas = int(actuales.size());
    const bool flecha = tecla->key() == Qt::Key_Up || tecla->key() == Qt::Key_Down;
    if ((flecha || tecla->key() == Qt::Key_Escape) && cuantas > 0) {
        // Taking the shortcut override keeps a window's Escape or arrow shortcut from firing
        // while the list shows; the key press that follows does the work.
        tecla->accept();
        if (evento->type() == QEvent::ShortcutOverride)
            return true;
        if (tecla->key() == Qt::Key_Escape)
            m_escribiendo = false;
        else if (tecla->key() == Qt::Key_Down)
            m_resaltada = m_resaltada ? std::min(*m_resaltada + 1, cuantas - 1) : 0;
        else
            m_resaltada = m_resaltada ? std::max(*m_resaltada - 1, 0) : cuantas - 1;
        actualizarLista();
        return true;
    }
    if (evento->type() == QEvent::KeyPress
        && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
        if (m_resaltada && *m_resaltada < cuantas)
            setText(actuales.at(*m_resaltada));
        confirmar();
    }
    // Without matches the arrows and Escape go on, so Escape can still close a sheet.
    return QLineEdit::eventFilter(objeto, evento);
}

void CampoConSugerencias::focusOutEvent(QFocusEvent *evento)
{
    QLineEdit::focusOutEvent(evento);
    // Owned by the field: a field destroyed while it waits checks nothing.
    m_esperaFoco.start();
}

void CampoConSugerencias::comprobarFoco()
{
    if (hasFocus())
        return;
    m_escribiendo = false;
    if (m_eligio)
        m_eligio = false;
    else
        confirmar();
    // What the owner stored meanwhile (the page it falls back to, a cleaned-up text) shows now.
    if (const std::optional<QString> diferido = std::exchange(m_valorDiferido, std::nullopt))
        ponerValor(*diferido);
    actualizarLista();
}

void CampoConSugerencias::hideEvent(QHideEvent *evento)
{
    QLineEdit::hideEvent(evento);
    ocultarLista();
}

void CampoConSugerencias::resizeEvent(QResizeEvent *evento)
{
    if (evento)
        QLineEdit::resizeEvent(evento);
    const QSize tamano = m_elegir->sizeHint();
    m_elegir->setGeometry(width() - tamano.width() - 2, (height() - tamano.height()) / 2,
                          tamano.width(), tamano.height());
}

void CampoConSugerencias::construirMenu()
{
    m_menu->clear();
    for (const QString &sugerencia : std::as_const(m_sugerencias))
        m_menu->addAction(sugerencia, this, [this, sugerencia] { tomarEleccion(sugerencia); });
}

void CampoConSugerencias::abrirMenu()
{
    m_menu->setMinimumWidth(width());
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void CampoConSugerencias::ocultarLista()
{
    if (m_anfitrion)
        m_anfitrion->retirar(this);
    if (m_propia)
        m_propia->hide();
}

void CampoConSugerencias::actualizarLista()
{
    const QStringList actuales = coincidencias();
    if (actuales.isEmpty() || !isVisible()) {
        ocultarLista();
        return;
    }
    AnfitrionSugerencias *anfitrion = AnfitrionSugerencias::de(this);
    if (m_anfitrion && m_anfitrion != anfitrion)
        m_anfitrion->retirar(this);
    m_anfitrion = anfitrion;
    if (anfitrion) {
        if (m_propia)
            m_propia->hide();
        anfitrion->publicar(this);
        return;
    }
    QWidget *ventana = window();
    if (ventana == this)
        return;
    if (!m_propia || m_propia->parentWidget() != ventana) {
        delete m_propia;
        m_propia = new ListaSugerencias(ventana);
        connect(m_propia, &ListaSugerencias::elegida, this, &CampoConSugerencias::elegir);
    }
    m_propia->mostrar(actuales, m_resaltada);
    // A field taller than the usual one still has its list below it, not over its text.
    m_propia->move(mapTo(ventana, QPoint(0, std::max(caidaLista, height() + 2))));
    m_propia->show();
    m_propia->raise();
}
