/*
 * Shows and stores where new scripts are made, the local folder and the offline copy option. The
 * constructor builds the controls, fills them from QSettings and only then connects them, so from
 * there on a signal means a change to store. Each handler writes its key first and then emits a
 * request, because the receiver is meant to work from the stored value. The two captions under the
 * choice depend on the checked button and on the session, so they are worked out again when either
 * changes.
 */
#include "AjustesGuardado.h"

#include "almacen/GuardadoLocal.h"
#include "plataforma/Escritorio.h"
#include "servicio/Cuenta.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

// These strings are the names under which the choices are stored; with a changed name the earlier
// choice would read as missing and fall back to its default.
const QString claveModo = QStringLiteral("modoGuardado");
const QString claveCarpeta = QStringLiteral("carpetaLocal");
const QString claveGuardarTodos = QStringLiteral("guardarTavorlineEnMac");

// Ids of the two radio buttons in modo_, compared with checkedId() and with the id that idToggled
// delivers.
enum Boton { botonWeb, botonLocal };

// One line of path text, shortened in the middle when it does not fit; the whole path is its
// tool tip.
class EtiquetaRuta : public QWidget
{
public:
    using QWidget::QWidget;

    // The tool tip is the only place the path is kept: the size hint and the painting both read it
    // from there, so setting another tool tip on this widget would change the text drawn.
    void setRuta(const QString &ruta)
    {
        setToolTip(ruta);
        update();
    }

    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(toolTip()), fontMetrics().height()};
    }
    // A minimum width of zero lets the layout make the label narrower than its path; paintEvent
    // then shortens the text to the width that is left.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setPen(palette().color(QPalette::WindowText));
        const QString corto = fontMetrics().elidedText(toolTip(), Qt::ElideMiddle, width());
        pintor.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, corto);
    }
};

// Scales the widget's current font by 0.85, so 10 points become 8.5, and a second call on the same
// widget would shrink it again. With `secundaria` the placeholder colour is put in the WindowText
// role, the role that labels draw with.
void comoLeyenda(QWidget *widget, bool secundaria)
{
    QFont letra = widget->font();
    letra.setPointSizeF(letra.pointSizeF() * 0.85);
    widget->setFont(letra);
    if (!secundaria)
        return;
    QPalette paleta = widget->palette();
    paleta.setColor(QPalette::WindowText, paleta.color(QPalette::PlaceholderText));
    widget->setPalette(paleta);
}

QLabel *leyendaGuardado(const QString &texto, QWidget *padre)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setWordWrap(true);
    comoLeyenda(etiqueta, true);
    return etiqueta;
}

} // namespace

AjustesGuardado::AjustesGuardado(QWidget *padre)
    : QWidget(padre)
{
    auto *columna = new QVBoxLayout(this);

    auto *filaModo = new QHBoxLayout;
    filaModo->addWidget(new QLabel(tr("Guiones nuevos"), this));
    modo_ = new QButtonGroup(this);
    auto *web = new QRadioButton(tr("En Tavorline"), this);
    auto *local = new QRadioButton(tr("En este equipo"), this);
    web->setObjectName(QStringLiteral("modoWeb"));
    local->setObjectName(QStringLiteral("modoLocal"));
    modo_->addButton(web, botonWeb);
    modo_->addButton(local, botonLocal);
    filaModo->addWidget(web);
    filaModo->addWidget(local);
    filaModo->addStretch();
    columna->addLayout(filaModo);

    leyendaModo_ = leyendaGuardado(QString(), this);
    leyendaModo_->setObjectName(QStringLiteral("leyendaModo"));
    columna->addWidget(leyendaModo_);
    sinCuenta_ = leyendaGuardado(
        tr("Mientras no inicies sesión, los guiones nuevos se crean en este equipo."), this);
    sinCuenta_->setObjectName(QStringLiteral("leyendaSinCuenta"));
    columna->addWidget(sinCuenta_);

    auto *filaCarpeta = new QHBoxLayout;
    auto *ruta = new EtiquetaRuta(this);
    ruta->setObjectName(QStringLiteral("rutaCarpeta"));
    comoLeyenda(ruta, false);
    // Kept as a plain QWidget because EtiquetaRuta is known only in this source file.
    // mostrarCarpeta casts it back without a check, so no other type may be stored here.
    rutaCarpeta_ = ruta;
    auto *cambiar = new QPushButton(tr("Cambiar…"), this);
    cambiar->setObjectName(QStringLiteral("cambiarCarpeta"));
    filaCarpeta->addWidget(ruta, 1);
    filaCarpeta->addWidget(cambiar);
    columna->addLayout(filaCarpeta);

    guardarTodos_ = new QCheckBox(tr("Guardar mis guiones de Tavorline en este equipo"), this);
    guardarTodos_->setObjectName(QStringLiteral("guardarTodos"));
    columna->addWidget(guardarTodos_);
    columna->addWidget(leyendaGuardado(
        tr("Para abrirlos y escribir sin conexión; lo escrito se envía al volver la red. "
           "También puedes elegirlos uno por uno con «Disponible sin conexión»."),
        this));

    // Shown from the stored values before any signal is connected, so showing writes nothing.
    const QSettings ajustes;
    // Only the exact text "local" selects this computer; a missing or different value shows the
    // account choice.
    const bool esLocal = ajustes.value(claveModo).toString() == QLatin1String("local");
    (esLocal ? local : web)->setChecked(true);
    guardarTodos_->setChecked(ajustes.value(claveGuardarTodos, false).toBool());
    mostrarLeyendaModo();
    mostrarCarpeta();

    connect(modo_, &QButtonGroup::idToggled, this, &AjustesGuardado::elegirModo);
    // Signing in or out can show or hide the second caption while the settings are open.
    connect(&Cuenta::shared(), &Cuenta::tokenCambiado, this, &AjustesGuardado::mostrarLeyendaModo);
    connect(cambiar, &QPushButton::clicked, this, &AjustesGuardado::cambiarCarpeta);
    connect(guardarTodos_, &QCheckBox::toggled, this, &AjustesGuardado::cambiarGuardarTodos);
}

// cambiarCarpeta gets its folder through this virtual method, so an override can supply one
// without the desktop's dialog.
std::optional<QString> AjustesGuardado::elegirCarpeta(const QString &inicio)
{
    Escritorio::Pedido pedido;
    pedido.carpeta = inicio;
    pedido.padre = this;
    return Escritorio::actual().elegirCarpeta(pedido);
}

void AjustesGuardado::elegirModo(int boton, bool marcado)
{
    // One switch toggles two buttons: going from web to local delivers (botonWeb, false) and
    // (botonLocal, true). Skipping the released one means one write and one reload request per
    // switch.
    if (!marcado)
        return;
    QSettings().setValue(claveModo,
                         boton == botonLocal ? QStringLiteral("local") : QStringLiteral("web"));
    mostrarLeyendaModo();
    Q_EMIT recargaPedida();
}

void AjustesGuardado::cambiarCarpeta()
{
    // A cancelled dialog gives no value and leaves the setting, the label and the library as they
    // were.
    const auto elegida = elegirCarpeta(GuardadoLocal::carpeta());
    if (!elegida)
        return;
    QSettings().setValue(claveCarpeta, *elegida);
    // The label is filled from GuardadoLocal::carpeta() and not from the chosen text, so it shows
    // the folder that the storage code reports after the write.
    mostrarCarpeta();
    Q_EMIT recargaPedida();
}

void AjustesGuardado::cambiarGuardarTodos(bool activo)
{
    QSettings().setValue(claveGuardarTodos, activo);
    // Switching the option off only stores the choice; no run is requested.
    if (activo)
        Q_EMIT sincronizacionPedida();
}

// Runs at construction, after a change of mode and after a change of session, and works everything
// out from the current state, so calling it again does no harm.
void AjustesGuardado::mostrarLeyendaModo()
{
    leyendaModo_->setText(
        modo_->checkedId() == botonLocal
            ? tr("Se guardan como archivos .guion en una carpeta de tu equipo, sin cuenta ni "
                 "conexión. Sin colaboración, Nexvia, revisiones ni los PDF del servidor.")
            : tr("Se guardan en tu cuenta de Tavorline y se sincronizan con la web."));
    // Nobody signed in: a new script is made here whatever the choice says.
    sinCuenta_->setVisible(modo_->checkedId() != botonLocal && !Cuenta::shared().conSesion());
}

void AjustesGuardado::mostrarCarpeta()
{
    static_cast<EtiquetaRuta *>(rutaCarpeta_)->setRuta(GuardadoLocal::carpeta());
}
