/*
 * Runs the banner form on a working copy, `m_editando`. Text and colour changes are written into
 * that copy as they happen, and `refrescar` redraws the button, swatches and check box from it;
 * the hours and minutes stay in their fields until `aceptar` reads them through `tiempoDe`.
 * `aceptar` checks the text and the date, builds the record, passes it to the callback and closes
 * the sheet. Deleting also closes with `accept`, so the dialog's result does not tell a save from
 * a deletion.
 */
#include "BannerVista.h"

#include "plataforma/Escritorio.h"
#include "texto/EstiloGuion.h"
#include "ventana/TextoColor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// Draws a colour swatch for a tool button. The half-pixel offset puts the one-pixel outline on
// pixel centres: the 27 by 15 rectangle starting at 0.5 fills the 28 by 16 pixmap exactly, and the
// faint dark outline keeps a white swatch visible.
QIcon muestra(const QColor &color)
{
    QPixmap pixmap(28, 16);
    pixmap.fill(Qt::transparent);
    QPainter pintor(&pixmap);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(QPen(QColor(0, 0, 0, 70), 1));
    pintor.setBrush(color);
    pintor.drawRoundedRect(QRectF(0.5, 0.5, 27, 15), 3, 3);
    return QIcon(pixmap);
}

// Spaces and tabs only: a text of line breaks still enables "Guardar", and `aceptar` then finds
// it blank.
bool enBlanco(const QString &texto)
{
    // `all_of` is true for an empty range, so an empty text counts as blank too.
    return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

} // namespace

BannerVista::BannerVista(BannerEditando editando, CalendarioRodaje cal, Guardar guardar,
                         Borrar borrar, QWidget *padre)
    : QDialog(padre)
    , m_editando(std::move(editando))
    , m_cal(std::move(cal))
    , m_guardar(std::move(guardar))
    , m_borrar(std::move(borrar))
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(400);

    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(20, 20, 20, 20);
    pila->setSpacing(12);

    auto *titulo = new QLabel(m_editando.nuevo ? tr("Nuevo banner") : tr("Editar banner"));
    QFont grande = titulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() + 2);
    titulo->setFont(grande);
    titulo->setObjectName(QStringLiteral("titulo"));
    pila->addWidget(titulo);

    m_texto = new QLineEdit(m_editando.texto);
    m_texto->setObjectName(QStringLiteral("texto"));
    m_texto->setPlaceholderText(tr("Texto"));
    pila->addWidget(m_texto);

    auto *filaTiempo = new QHBoxLayout;
    auto *etiquetaTiempo = new QLabel(tr("Tiempo estimado"));
    etiquetaTiempo->setForegroundRole(QPalette::PlaceholderText);
    m_horas = new QLineEdit;
    m_horas->setObjectName(QStringLiteral("horas"));
    m_horas->setPlaceholderText(tr("H"));
    m_horas->setFixedWidth(50);
    m_minutos = new QLineEdit;
    m_minutos->setObjectName(QStringLiteral("minutos"));
    m_minutos->setPlaceholderText(tr("MM"));
    m_minutos->setFixedWidth(50);
    filaTiempo->addWidget(etiquetaTiempo);
    filaTiempo->addWidget(m_horas);
    filaTiempo->addWidget(new QLabel(QStringLiteral(":")));
    filaTiempo->addWidget(m_minutos);
    filaTiempo->addStretch();
    pila->addLayout(filaTiempo);

    // The stored time fills the fields only when it reads as exactly hours and minutes.
    const QStringList piezas = m_editando.tiempo.split(u':', Qt::SkipEmptyParts);
    // "1:30" gives "1" and "30". "1:30:00" gives three pieces and "1:" only one, since empty
    // pieces are skipped; both fields then stay empty.
    if (piezas.size() == 2) {
        m_horas->setText(piezas.at(0));
        m_minutos->setText(piezas.at(1));
    }

    auto *filaColor = new QHBoxLayout;
    m_color = new QToolButton;
    m_color->setObjectName(QStringLiteral("color"));
    m_color->setAccessibleName(tr("Color del strip"));
    filaColor->addWidget(new QLabel(tr("Color del strip")));
    filaColor->addWidget(m_color);
    filaColor->addStretch();
    pila->addLayout(filaColor);

    auto *filaTexto = new QHBoxLayout;
    m_colorTexto = new QToolButton;
    m_colorTexto->setObjectName(QStringLiteral("colorTexto"));
    m_colorTexto->setAccessibleName(tr("Color del texto"));
    m_automatico = new QCheckBox(tr("Automático"));
    m_automatico->setObjectName(QStringLiteral("automatico"));
    filaTexto->addWidget(new QLabel(tr("Color del texto")));
    filaTexto->addWidget(m_colorTexto);
    filaTexto->addWidget(m_automatico);
    filaTexto->addStretch();
    pila->addLayout(filaTexto);

    auto *botones = new QHBoxLayout;
    if (!m_editando.nuevo) {
        auto *borrarBoton = new QPushButton(tr("Borrar"));
        borrarBoton->setObjectName(QStringLiteral("borrar"));
        // Push buttons in a dialog are auto-default, and one with the focus would take Return for
        // itself. Turning that off here and on "Cancelar" leaves "Guardar" as the button Return
        // presses.
        borrarBoton->setAutoDefault(false);
        QPalette rojo = borrarBoton->palette();
        rojo.setColor(QPalette::ButtonText, QColor(220, 38, 38));
        borrarBoton->setPalette(rojo);
        connect(borrarBoton, &QPushButton::clicked, this, [this] {
            if (m_borrar)
                m_borrar(m_editando.id);
            accept();
        });
        botones->addWidget(borrarBoton);
    }
    botones->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(cancelar);
    m_guardarBoton = new QPushButton(tr("Guardar"));
    m_guardarBoton->setObjectName(QStringLiteral("guardar"));
    m_guardarBoton->setDefault(true);
    // Return anywhere in the sheet reaches the default button, so the text field's Return runs
    // `aceptar` through it, and does nothing while the button is disabled.
    connect(m_guardarBoton, &QPushButton::clicked, this, &BannerVista::aceptar);
    botones->addWidget(m_guardarBoton);
    pila->addLayout(botones);

    // The text is kept as typed, outer spaces included; trimming waits for `aceptar`, so the field
    // is never rewritten under the cursor.
    connect(m_texto, &QLineEdit::textChanged, this, [this](const QString &texto) {
        m_editando.texto = texto;
        refrescar();
    });
    connect(m_color, &QToolButton::clicked, this, [this] { elegirColor(false); });
    connect(m_colorTexto, &QToolButton::clicked, this, [this] { elegirColor(true); });
    connect(m_automatico, &QCheckBox::toggled, this, &BannerVista::setAutomatico);
    // Has to come after the widgets are created, since it uses the save button, both swatches and
    // the check box. It also sets their first state from `m_editando`.
    refrescar();
}

// Each field is read on its own, so one bad figure does not spoil the other: "2" and "75" give
// "2:59", an empty hour with "5" gives "0:05", and "abc" with "30" gives "0:30".
QString BannerVista::tiempoDe(const QString &horas, const QString &minutos)
{
    // Tested before trimming, so a field holding only spaces is not empty here and the result is
    // "0:00" rather than no time.
    if (horas.isEmpty() && minutos.isEmpty())
        return {};
    bool bien = false;
    qint64 h = horas.trimmed().toLongLong(&bien);
    // Hours never subtract from the day's time, and a figure beyond 32 bits is no time anyone
    // means.
    if (!bien || h < 0 || h > std::numeric_limits<qint32>::max())
        h = 0;
    qint64 m = minutos.trimmed().toLongLong(&bien);
    if (!bien)
        m = 0;
    // Minutes past the hour are cut, not carried into the hours: 75 becomes 59, and -5 becomes 0.
    m = std::clamp<qint64>(m, 0, 59);
    return QString::number(h) + u':' + QString::asprintf("%02d", int(m));
}

void BannerVista::aceptar()
{
    // `trimmed` also strips line breaks, which `enBlanco` does not count as blank, so this test
    // can still stop a text that left the button enabled.
    const QString texto = m_editando.texto.trimmed();
    if (texto.isEmpty())
        return;
    // The date is checked for an existing banner too, although its record will not carry it. The
    // check uses the calendar value given to the constructor.
    if (!m_cal.puedeAgendar(m_editando.fecha)) {
        Escritorio::Aviso alerta;
        alerta.icono = Escritorio::Aviso::Icono::advertencia;
        alerta.texto = tr("No se pueden agendar escenas ni banners en un día libre o de viaje.");
        alerta.padre = this;
        alerta.modalidad = Qt::WindowModal;
        Escritorio::actual().avisar(alerta);
        return;
    }
    // An automatic text colour is written as an explicit null, so the key is always present.
    // `BannerEditando::existente` accepts only a string there and reads the null back as
    // automatic.
    QJsonObject registro {
        {QStringLiteral("id"), m_editando.id},
        {QStringLiteral("texto"), texto},
        {QStringLiteral("tiempoEstimado"), tiempoDe(m_horas->text(), m_minutos->text())},
        {QStringLiteral("color"), m_editando.color},
        {QStringLiteral("colorTexto"),
         m_editando.colorTexto ? QJsonValue(*m_editando.colorTexto) : QJsonValue()},
    };
    // An existing banner's record carries no date, so saving never moves it.
    if (m_editando.nuevo)
        registro.insert(QStringLiteral("fecha"),
                        m_editando.fecha ? QJsonValue(*m_editando.fecha) : QJsonValue());
    // The sheet closes even when no callback was given; the record is then simply dropped.
    if (m_guardar)
        m_guardar(registro);
    accept();
}

// Serves both swatches; `delTexto` selects which colour is read and written. A stored colour that
// cannot be read only changes where the picker starts, and cancelling leaves the stored value
// untouched.
void BannerVista::elegirColor(bool delTexto)
{
    const QColor actual = delTexto
        ? EstiloGuion::color(m_editando.colorTexto.value_or(QString())).value_or(Qt::white)
        : EstiloGuion::color(m_editando.color).value_or(QColor(0x8b, 0x5e, 0x3c));
    QColorDialog selector(actual, this);
    selector.setObjectName(delTexto ? QStringLiteral("selectorColorTexto")
                                    : QStringLiteral("selectorColor"));
    selector.setWindowModality(Qt::WindowModal);
    selector.setOption(QColorDialog::ShowAlphaChannel, false);
    selector.setWindowTitle(delTexto ? tr("Color del texto") : tr("Color del strip"));
    // `exec` blocks here until the picker closes, so the picker can live on the stack and its
    // colour is read right afterwards.
    if (selector.exec() != QDialog::Accepted)
        return;
    const QString hex = TextoColor::hex(selector.currentColor());
    // Setting a text colour also ends the automatic mode, since that mode is just the absence of
    // this value; `refrescar` then unticks the box.
    if (delTexto)
        m_editando.colorTexto = hex;
    else
        m_editando.color = hex;
    refrescar();
}

// Ticking the box discards the chosen colour, so unticking it later starts from white instead of
// restoring it. A colour already present is kept.
void BannerVista::setAutomatico(bool automatico)
{
    if (automatico)
        m_editando.colorTexto.reset();
    else if (!m_editando.colorTexto)
        m_editando.colorTexto = QStringLiteral("#ffffff");
    refrescar();
}

void BannerVista::refrescar()
{
    m_guardarBoton->setEnabled(!enBlanco(m_editando.texto));
    // The fallback brown is used for drawing only; `m_editando.color` keeps its unreadable value
    // and is saved as it was.
    m_color->setIcon(
        muestra(EstiloGuion::color(m_editando.color).value_or(QColor(0x8b, 0x5e, 0x3c))));
    m_colorTexto->setIcon(
        muestra(EstiloGuion::color(m_editando.colorTexto.value_or(QString())).value_or(Qt::white)));
    // Without the blocker, `setChecked` would emit `toggled` and run `setAutomatico`, which would
    // call this method again from inside itself.
    const QSignalBlocker bloqueo(m_automatico);
    m_automatico->setChecked(!m_editando.colorTexto);
}
