/*
 * Builds a dialog with one row per colour and sends the chosen colour to the session. What it
 * shows derives from m_color, m_trabajando and the session's own colour, so a change to either
 * member is followed by refrescar(), which redraws it all. Confirming goes through the free
 * coroutine enviar(), which waits for the session, finishes the sheet if it still exists and then
 * opens the script that came back. The session is held through a QPointer and tested before each
 * use, since it may go away while the sheet lives.
 */
#include "VistaModoRevision.h"

#include "notas/AbrirGuionServicio.h"
#include "notas/RevisionGuion.h"
#include "plataforma/Iconos.h"
#include "sesion/SesionGuion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

// Sizes in points of the sheet, which Qt lays out as logical pixels.
constexpr int anchoModoRevision = 460;
constexpr int margen = 20;
constexpr int entreItems = 12;
constexpr int circuloModoRevision = 16;

const QColor naranja(255, 149, 0);

// Sizes are in pixels, like the margins and the fixed width, so text and layout keep the same
// proportions.
QFont letra(int pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont fuente;
    fuente.setPixelSize(pixeles);
    fuente.setWeight(peso);
    return fuente;
}

// The colour's tint in a circle with a light grey rim; white for a name without a tint.
QPixmap muestra(const QString &clave, qreal escala)
{
    // The pixmap is sized in device pixels while the painter works in logical ones: at a scale of
    // 2 it holds 32 x 32 pixels but is still drawn on as 16 x 16.
    QPixmap pixmap(QSize(circuloModoRevision, circuloModoRevision) * escala);
    pixmap.setDevicePixelRatio(escala);
    // A new QPixmap starts with undefined contents, so the corners outside the circle must be
    // cleared.
    pixmap.fill(Qt::transparent);
    QPainter pintor(&pixmap);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor::fromRgbF(0.8, 0.8, 0.8), 1));
    pintor.setBrush(RevisionGuion::tinte(clave).value_or(Qt::white));
    // The half-pixel inset leaves room for the pen: the outline runs from 0.5 to 15.5 and its
    // width of 1 reaches exactly 0 and 16, so the rim is not clipped.
    pintor.drawEllipse(QRectF(0.5, 0.5, circuloModoRevision - 1, circuloModoRevision - 1));
    return pixmap;
}

QLabel *secundarioModoRevision(const QString &texto, int pixeles, QWidget *padre)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setFont(letra(pixeles));
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    etiqueta->setWordWrap(true);
    return etiqueta;
}

// The change goes on after the sheet is gone: cancelling while it is sent closes the sheet, and
// the copy the service made still opens.
QCoro::Task<> enviar(QPointer<SesionGuion> sesion, QPointer<VistaModoRevision> hoja, QString color,
                     std::function<void()> terminar)
{
    // Stays empty when the session is already gone or its answer holds no value; the sheet then
    // closes and nothing is opened. The parameters are taken by value because the caller returns
    // at the first suspension.
    std::optional<QString> nueva;
    if (sesion)
        nueva = co_await sesion->cambiarModoRevision(true, color);
    // The callback uses its pointer to the sheet without testing it, so this check has to come
    // first.
    if (hoja)
        terminar();
    if (nueva)
        AbrirGuionServicio::abrir(*nueva, sesion);
}

} // namespace

// The first text of each pair is the key compared with the session's colour and sent to it; the
// second is only the label. The list is built on the first call, which also fixes the language of
// the labels.
const QList<std::pair<QString, QString>> &VistaModoRevision::colores()
{
    static const QList<std::pair<QString, QString>> lista {
        {QStringLiteral("azul"), tr("Azul (primera revisión/reescritura)")},
        {QStringLiteral("rosa"), tr("Rosa (segunda revisión)")},
        {QStringLiteral("amarillo"), tr("Amarillo (tercera revisión)")},
        {QStringLiteral("verde"), tr("Verde (cuarta revisión)")},
        {QStringLiteral("dorado"), tr("Dorado/naranja (quinta revisión)")},
        {QStringLiteral("beige"), tr("Buff/beige (sexta revisión)")},
        {QStringLiteral("salmon"), tr("Salmón (séptima revisión)")},
        {QStringLiteral("cereza"), tr("Cereza (octava revisión)")},
    };
    return lista;
}

VistaModoRevision::VistaModoRevision(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
    , m_control(&control)
{
    setFixedWidth(anchoModoRevision);
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(margen, margen, margen, margen);
    pila->setSpacing(entreItems);

    m_titulo = new QLabel(this);
    m_titulo->setObjectName(QStringLiteral("titulo"));
    m_titulo->setFont(letra(13, QFont::DemiBold));
    pila->addWidget(m_titulo);

    // Taken once, so the swatches keep the pixel density the sheet had when it was built.
    const qreal escala = devicePixelRatioF();
    for (const auto &[clave, nombre] : colores()) {
        auto *boton = new QPushButton(this);
        boton->setObjectName(QStringLiteral("color-") + clave);
        boton->setFlat(true);
        // Push buttons in a QDialog are auto-default, so without this Return could pick a colour
        // instead of confirming.
        boton->setAutoDefault(false);
        boton->setFocusPolicy(Qt::NoFocus);
        boton->setCursor(Qt::PointingHandCursor);
        auto *fila = new QHBoxLayout(boton);
        fila->setContentsMargins(0, 2, 0, 2);
        auto *punto = new QLabel(boton);
        punto->setPixmap(muestra(clave, escala));
        fila->addWidget(punto);
        fila->addWidget(new QLabel(nombre, boton));
        auto *actual = secundarioModoRevision(tr("Actual"), 11, boton);
        actual->setObjectName(QStringLiteral("actual"));
        actual->setWordWrap(false);
        fila->addWidget(actual);
        fila->addStretch();
        auto *marca = new QLabel(boton);
        marca->setObjectName(QStringLiteral("marca"));
        marca->setPixmap(Iconos::icono(QStringLiteral("checkmark"), naranja).pixmap(14, 14));
        fila->addWidget(marca);
        // Lets the mouse reach the button through the labels that cover it. This must run after
        // the last label of the row is created, because findChildren() returns only those that
        // exist.
        for (QLabel *parte : boton->findChildren<QLabel *>())
            parte->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A button takes its size from its own text and icon, which are empty here, so the height
        // of the inner layout is passed on by hand.
        boton->setMinimumHeight(fila->sizeHint().height());
        // A named copy, because a lambda cannot capture a structured binding before C++20.
        const QString elegida = clave;
        connect(boton, &QPushButton::clicked, this, [this, elegida] { elegir(elegida); });
        pila->addWidget(boton);
        m_filas.append({clave, boton, actual, marca});
    }

    m_explicacion = secundarioModoRevision(QString(), 12, this);
    m_explicacion->setObjectName(QStringLiteral("explicacion"));
    pila->addWidget(m_explicacion);
    auto *nota = secundarioModoRevision(
        tr("Cada cambio que hagas en la revisión se marca con un asterisco en "
           "el margen derecho, y las páginas que cambien llevan su color."),
        11, this);
    nota->setObjectName(QStringLiteral("nota"));
    pila->addWidget(nota);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(cancelar);
    m_confirmar = new QPushButton(this);
    m_confirmar->setObjectName(QStringLiteral("confirmar"));
    m_confirmar->setDefault(true);
    connect(m_confirmar, &QPushButton::clicked, this, &VistaModoRevision::confirmar);
    botones->addWidget(m_confirmar);
    pila->addLayout(botones);

    // Needs the title, the explanation, the confirm button and the rows to exist already. Until
    // the first show it works with the default value of m_color.
    refrescar();
}

void VistaModoRevision::showEvent(QShowEvent *evento)
{
    // The sheet starts on the script's own set, else on the colour the service suggests next.
    if (!m_mostrada && m_sesion) {
        // Set only when there was a session to ask, and then for good: showing the sheet again
        // keeps the user's choice, while a colour picked before the first show is replaced.
        m_mostrada = true;
        m_color = m_sesion->colorRevision().value_or(
            m_sesion->siguienteColor().value_or(QStringLiteral("azul")));
        refrescar();
    }
    QDialog::showEvent(evento);
}

// The name is not checked against colores(); one that is not listed would leave every row without
// a check.
void VistaModoRevision::elegir(const QString &color)
{
    m_color = color;
    refrescar();
}

bool VistaModoRevision::mismoColor() const
{
    return m_sesion && m_sesion->colorRevision() && *m_sesion->colorRevision() == m_color;
}

void VistaModoRevision::refrescar()
{
    const bool mismo = mismoColor();
    m_titulo->setText(mismo ? tr("Continuar la revisión") : tr("Añadir revisión"));
    m_explicacion->setText(
        mismo ? tr("Se sigue trabajando en esta misma revisión: las páginas vuelven a su color y "
                   "lo que cambies se marca otra vez.")
              : tr("Se crea una copia de este guion para trabajar la revisión — el guion actual "
                   "se conserva como tratamiento anterior."));
    m_confirmar->setText(m_trabajando ? tr("Un momento…")
                                      : (mismo ? tr("Continuar") : tr("Crear revisión")));
    m_confirmar->setEnabled(!m_trabajando);
    // The empty branch names its type so that both sides of the conditional agree.
    const std::optional<QString> propio
        = m_sesion ? m_sesion->colorRevision() : std::optional<QString>();
    for (const Fila &fila : std::as_const(m_filas)) {
        // "Actual" follows the script and the check follows the choice: with a script in azul and
        // rosa picked, azul shows the label, rosa the check, and the title offers a new revision.
        fila.actual->setVisible(propio && *propio == fila.clave);
        // The check keeps its room while hidden, so the rows do not shift as the choice moves.
        QSizePolicy politica = fila.marca->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        fila.marca->setSizePolicy(politica);
        fila.marca->setVisible(fila.clave == m_color);
    }
}

void VistaModoRevision::confirmar()
{
    if (m_trabajando)
        return;
    // Set before the refresh, which disables the button and shows the waiting text.
    m_trabajando = true;
    refrescar();
    QPointer<VistaModoRevision> yo(this);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle. With no session it never suspends, so the sheet closes within this call.
    enviar(m_sesion, yo, m_color, [yo] {
        yo->m_trabajando = false;
        yo->refrescar();
        yo->accept();
    });
}
