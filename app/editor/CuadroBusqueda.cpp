/*
 * Builds the find bar and keeps it in step with the `Busqueda` it is given. Typing, clicks and
 * keys are passed on to that object, and its `cambiada` signal runs `mostrarEstado`, which copies
 * the query, the matches and the open state back into the widgets. The bar itself remembers just
 * the read-only flag and the last focus request it saw. The search is held weakly, so handlers
 * test the pointer before using it.
 */
#include "CuadroBusqueda.h"

#include "Busqueda.h"
#include "plataforma/Iconos.h"
#include "ventana/MotivosControles.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The usual width, and the least: the constructor goes above it when the replace row needs more.
constexpr int ancho = 320;
// Serves both as the corner radius of the painted shape and as the blur of the shadow, so a change
// here alters the two together.
constexpr qreal radio = 12;

QToolButton *botonSimbolo(const QString &nombre, const QString &simbolo, const QString &ayuda,
                          QWidget *padre)
{
    auto *boton = new QToolButton(padre);
    boton->setObjectName(nombre);
    boton->setAutoRaise(true);
    boton->setIcon(Iconos::icono(simbolo, padre));
    boton->setToolTip(ayuda);
    // A click leaves the keyboard focus in the field being typed in, so Return and Escape go on
    // working there.
    boton->setFocusPolicy(Qt::NoFocus);
    // Compact, so that the query keeps its room beside the count in the bar's fixed width.
    boton->setIconSize(QSize(16, 16));
    boton->setFixedSize(20, 22);
    return boton;
}

QPushButton *botonTexto(const QString &nombre, const QString &texto, QWidget *padre)
{
    auto *boton = new QPushButton(texto, padre);
    boton->setObjectName(nombre);
    boton->setFlat(true);
    boton->setFocusPolicy(Qt::NoFocus);
    // As wide as its text: the style's minimum width for a push button would take the replace
    // field's room.
    const QStyle *estilo = boton->style();
    // `TextShowMnemonic` measures the text as it is drawn, without the ampersand of a shortcut. A
    // text 70 pixels wide, with a margin of 6 and a frame of 1, gives 70 + 6 + 2 = 78.
    boton->setFixedWidth(boton->fontMetrics().size(Qt::TextShowMnemonic, texto).width()
                         + estilo->pixelMetric(QStyle::PM_ButtonMargin, nullptr, boton)
                         + 2 * estilo->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, boton));
    return boton;
}

// The narrowest width at which `campo` shows its hint whole, as the field measures itself: the
// hint, the two pixels it keeps each side, its text margins and the style's frame.
int anchoConPista(const QLineEdit &campo)
{
    QStyleOptionFrame opcion;
    opcion.initFrom(&campo);
    opcion.lineWidth = campo.hasFrame()
        ? campo.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, &campo)
        : 0;
    const QMargins margenes = campo.textMargins();
    // A hint 120 pixels wide with no text margins asks for 124 pixels of content, to which the
    // style then adds its frame. The height just completes the size, since the caller gets the
    // width alone.
    const QSize contenido(campo.fontMetrics().horizontalAdvance(campo.placeholderText()) + 4
                              + margenes.left() + margenes.right(),
                          campo.sizeHint().height());
    return campo.style()->sizeFromContents(QStyle::CT_LineEdit, &opcion, contenido, &campo).width();
}

} // namespace

CuadroBusqueda::CuadroBusqueda(Busqueda &busqueda, QWidget *padre)
    : QWidget(padre)
    , m_busqueda(&busqueda)
{
    setObjectName(QStringLiteral("cuadroBusqueda"));
    QFont letra = font();
    letra.setPointSizeF(13);
    setFont(letra);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(10, 10, 10, 10);
    columna->setSpacing(6);

    auto *primera = new QHBoxLayout;
    primera->setSpacing(4);
    m_alternar = botonSimbolo(QStringLiteral("alternarReemplazo"), QStringLiteral("chevron.right"),
                              tr("Mostrar/ocultar reemplazar"), this);
    m_campo = new QLineEdit(this);
    m_campo->setObjectName(QStringLiteral("campoBusqueda"));
    m_campo->setPlaceholderText(tr("Buscar en el guion"));
    // Key presses in the field pass through `eventFilter` first, which can take Return and Escape
    // before the line edit handles them.
    m_campo->installEventFilter(this);
    m_contador = new QLabel(this);
    m_contador->setObjectName(QStringLiteral("contadorBusqueda"));
    // The desktop's proportional face (its digits are of one width already): a monospaced one
    // makes "Sin resultados" so wide that the query field beside it cuts what is typed.
    QFont pequena = letra;
    pequena.setPointSizeF(11);
    m_contador->setFont(pequena);
    m_contador->setForegroundRole(QPalette::PlaceholderText);
    m_anterior = botonSimbolo(QStringLiteral("anterior"), QStringLiteral("chevron.up"),
                              tr("Anterior (Shift+Enter)"), this);
    m_siguiente = botonSimbolo(QStringLiteral("siguiente"), QStringLiteral("chevron.down"),
                               tr("Siguiente (Enter)"), this);
    m_cerrar = botonSimbolo(QStringLiteral("cerrarBusqueda"), QStringLiteral("xmark"),
                            tr("Cerrar (Esc)"), this);
    primera->addWidget(m_alternar);
    // The stretch gives the query the width the other widgets leave, so a longer count takes its
    // room from this field.
    primera->addWidget(m_campo, 1);
    primera->addWidget(m_contador);
    primera->addWidget(m_anterior);
    primera->addWidget(m_siguiente);
    primera->addWidget(m_cerrar);
    columna->addLayout(primera);

    // The row is a widget of its own, so that hiding it takes the field and both buttons out of
    // the layout at once.
    m_filaReemplazo = new QWidget(this);
    m_filaReemplazo->setObjectName(QStringLiteral("filaReemplazo"));
    auto *segunda = new QHBoxLayout(m_filaReemplazo);
    // 24 is the chevron button's 20 pixels plus the first row's spacing of 4, which starts the
    // replace field right under the query field.
    segunda->setContentsMargins(24, 0, 0, 0);
    segunda->setSpacing(6);
    m_reemplazo = new QLineEdit(m_filaReemplazo);
    m_reemplazo->setObjectName(QStringLiteral("campoReemplazo"));
    // Has to be set before `anchoConPista` measures the field further down.
    m_reemplazo->setPlaceholderText(tr("Reemplazar con"));
    m_reemplazo->installEventFilter(this);
    m_reemplazar = botonTexto(QStringLiteral("reemplazar"), tr("Reemplazar"), m_filaReemplazo);
    m_todo = botonTexto(QStringLiteral("reemplazarTodo"), tr("Todo"), m_filaReemplazo);
    segunda->addWidget(m_reemplazo, 1);
    segunda->addWidget(m_reemplazar);
    segunda->addWidget(m_todo);
    columna->addWidget(m_filaReemplazo);
    // The replace field keeps its hint whole: where the buttons beside it leave it too little
    // room (a longer language, a larger face), the bar is wider than its usual width.
    m_reemplazo->setMinimumWidth(anchoConPista(*m_reemplazo));
    // With 10 pixels at each side, a row that needs 290 asks for 310 and the bar stays at 320; one
    // that needs 330 makes it 350.
    const QMargins margenes = columna->contentsMargins();
    setFixedWidth(std::max(
        ancho, m_filaReemplazo->minimumSizeHint().width() + margenes.left() + margenes.right()));

    auto *sombra = new QGraphicsDropShadowEffect(this);
    sombra->setColor(QColor(0, 0, 0, 38));
    sombra->setBlurRadius(radio);
    sombra->setOffset(0, 4);
    setGraphicsEffect(sombra);

    connect(m_alternar, &QToolButton::clicked, this, [this] {
        if (m_busqueda)
            m_busqueda->ponerMostrarReemplazo(!m_busqueda->mostrarReemplazo());
    });
    // `textEdited` fires for the user's edits and not for `setText`, so what `mostrarEstado`
    // writes into the field does not come back as a new query.
    connect(m_campo, &QLineEdit::textEdited, this, [this](const QString &texto) {
        if (m_busqueda)
            m_busqueda->ponerTexto(texto);
    });
    connect(m_reemplazo, &QLineEdit::textEdited, this, [this](const QString &texto) {
        if (m_busqueda)
            m_busqueda->ponerReemplazo(texto);
    });
    connect(m_anterior, &QToolButton::clicked, this, [this] {
        if (m_busqueda)
            m_busqueda->mover(-1);
    });
    connect(m_siguiente, &QToolButton::clicked, this, [this] {
        if (m_busqueda)
            m_busqueda->mover(1);
    });
    connect(m_cerrar, &QToolButton::clicked, this, [this] {
        if (m_busqueda)
            m_busqueda->cerrar();
    });
    connect(m_reemplazar, &QPushButton::clicked, this, [this] {
        if (m_busqueda)
            m_busqueda->reemplazarActual();
    });
    connect(m_todo, &QPushButton::clicked, this, [this] {
        if (m_busqueda)
            m_busqueda->reemplazarTodo();
    });
    connect(&busqueda, &Busqueda::cambiada, this, &CuadroBusqueda::mostrarEstado);
    // Comes last because it uses the child widgets, whose pointers have no value until they are
    // created above. It also hides the bar explicitly while the search is closed, so showing the
    // parent does not bring it up.
    mostrarEstado();
}

// Read-only hides the replace row without touching `mostrarReemplazo` in the search, so a row that
// was open there shows again once the flag is cleared.
void CuadroBusqueda::ponerSoloLectura(bool soloLectura)
{
    if (soloLectura == m_soloLectura)
        return;
    m_soloLectura = soloLectura;
    mostrarEstado();
}

QString CuadroBusqueda::contador() const
{
    if (!m_busqueda || m_busqueda->texto().isEmpty())
        return {};
    if (m_busqueda->coincidencias().isEmpty())
        return tr("Sin resultados");
    // `indice` counts from zero: index 2 among 12 matches reads "3 de 12". The numbers are written
    // in the default locale.
    return tr("%1 de %2")
        .arg(QLocale().toString(m_busqueda->indice() + 1),
             QLocale().toString(m_busqueda->coincidencias().size()));
}

// Rebuilds what the bar shows from the search's current state, whatever changed, so it can be run
// again at no cost to what the user is typing.
void CuadroBusqueda::mostrarEstado()
{
    if (!m_busqueda)
        return;
    const Busqueda &b = *m_busqueda;
    // Writing an equal text again would still move the cursor to the end, which would disturb
    // someone typing in the middle of the query.
    if (m_campo->text() != b.texto())
        m_campo->setText(b.texto());
    if (m_reemplazo->text() != b.reemplazo())
        m_reemplazo->setText(b.reemplazo());
    m_contador->setText(contador());
    const bool hay = !b.coincidencias().isEmpty();
    m_anterior->setEnabled(hay);
    m_siguiente->setEnabled(hay);
    m_reemplazar->setEnabled(hay);
    m_todo->setEnabled(hay);
    MotivosControles::habilitar(*m_alternar,
                                m_soloLectura ? MotivosControles::soloLectura() : QString());
    const bool conReemplazo = b.mostrarReemplazo() && !m_soloLectura;
    // The chevron turns a quarter while the replace row shows.
    const QPixmap flecha
        = Iconos::icono(QStringLiteral("chevron.right"), this).pixmap(QSize(16, 16));
    m_alternar->setIcon(conReemplazo ? QIcon(flecha.transformed(QTransform().rotate(90)))
                                     : QIcon(flecha));
    // Must come before the size is worked out below: a hidden row takes no room in the layout, so
    // `sizeHint` depends on it.
    m_filaReemplazo->setVisible(conReemplazo);

    // Read before `setVisible`, which would erase the difference between opening and already open.
    // Asking relative to the parent tells the bar's own state even while the window is hidden.
    const bool abrir = b.abierta() && !isVisibleTo(parentWidget());
    setVisible(b.abierta());
    if (b.abierta()) {
        // Grows or shrinks with the replace row, keeping its top-right corner. The width is
        // fixed: a hint wider than that, from a long count, must not move the corner left.
        const QSize tamano = sizeHint().expandedTo(minimumSize()).boundedTo(maximumSize());
        if (tamano != size()) {
            const QPoint derecha = geometry().topRight();
            // `topRight().x()` is the last pixel inside, hence the + 1: a bar at x 100 and 320
            // wide has its right at 419, and 419 - 320 + 1 gives 100 again.
            setGeometry(QRect(QPoint(derecha.x() - tamano.width() + 1, derecha.y()), tamano));
        }
        raise();
    }
    // Focus is taken on opening or when `pedidos` has moved since the last pass. Other changes,
    // such as typing a letter, must not get here: `selectAll` would make the next key replace the
    // query.
    if (b.abierta() && (abrir || b.pedidos() != m_pedidosVistos))
        pedirFoco();
    m_pedidosVistos = b.pedidos();
}

void CuadroBusqueda::pedirFoco()
{
    // On the next turn, once the bar is shown.
    QTimer::singleShot(0, this, [this] {
        // The bar may have been closed between the request and this turn of the event loop.
        if (!isVisible())
            return;
        m_campo->setFocus(Qt::OtherFocusReason);
        m_campo->selectAll();
    });
}

// Returning true keeps the key from the field. In the query Shift turns Return into a step back,
// while in the replace field Return replaces the current match; other keys go on to the field as
// usual.
bool CuadroBusqueda::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress && m_busqueda) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        if (tecla->key() == Qt::Key_Escape) {
            m_busqueda->cerrar();
            return true;
        }
        if (enter && objeto == m_campo) {
            m_busqueda->mover(tecla->modifiers() & Qt::ShiftModifier ? -1 : 1);
            return true;
        }
        if (enter && objeto == m_reemplazo) {
            m_busqueda->reemplazarActual();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// Takes Escape when it reaches the bar itself rather than one of the filtered fields. Returning
// without the base call leaves the event accepted, so it does not travel on to the parent as well.
void CuadroBusqueda::keyPressEvent(QKeyEvent *evento)
{
    if (evento->key() == Qt::Key_Escape && m_busqueda) {
        m_busqueda->cerrar();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void CuadroBusqueda::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    QPainterPath forma;
    // The half-pixel inset centres the one-pixel outline on whole pixels: the left edge at 0.5
    // covers 0 to 1, where an edge at 0 would be half cut off. Outside the rounded corners nothing
    // is painted, and the shadow follows that shape.
    forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radio, radio);
    pintor.fillPath(forma, Qt::white);
    pintor.setPen(QPen(QColor(0, 0, 0, 13), 1));
    pintor.drawPath(forma);
}
