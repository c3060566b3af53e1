/*
 * Builds the sheet for the PDF watermark settings and saves the ones that were changed. Here the
 * widgets themselves hold the edited state: the first show fills them from the session's
 * configuration and guardar reads them back. refrescar keeps the text field in step with its
 * checkbox, the forensic block with the user's role and the error label with m_error. guardar
 * waits for the save and then closes the sheet or shows the error.
 */
#include "VistaMarcaAgua.h"

#include "ajustes/VistaConfiguracion.h"
#include "comun/Error.h"
#include "sesion/SesionGuion.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

QFont letraMarcaAgua(int pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont fuente;
    fuente.setPixelSize(pixeles);
    fuente.setWeight(peso);
    return fuente;
}

// Returned without a parent; the layout that receives the label hands it to the widget that owns
// the layout.
QLabel *secundarioMarcaAgua(const QString &texto)
{
    auto *etiqueta = new QLabel(texto);
    etiqueta->setFont(letraMarcaAgua(11));
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    etiqueta->setWordWrap(true);
    return etiqueta;
}

// Strict reading: a missing key, a number or the string "true" all count as false.
bool verdadero(const QJsonObject &configuracion, QStringView clave)
{
    const QJsonValue valor = configuracion.value(clave);
    return valor.isBool() && valor.toBool();
}

} // namespace

VistaMarcaAgua::VistaMarcaAgua(SesionGuion &sesion, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
{
    setObjectName(QStringLiteral("vistaMarcaAgua"));
    setWindowTitle(tr("Marca de agua"));
    setFixedWidth(ancho);
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(20, 20, 20, 20);
    pila->setSpacing(12);

    auto *titulo = new QLabel(tr("Marca de agua"));
    titulo->setFont(letraMarcaAgua(13, QFont::DemiBold));
    pila->addWidget(titulo);
    pila->addWidget(
        secundarioMarcaAgua(tr("En un guion compartido esta opción es sólo tuya: no les cambia "
                               "nada a los demás.")));
    m_activa = new QCheckBox(tr("Mostrar marca de agua en el PDF"));
    m_activa->setObjectName(QStringLiteral("activa"));
    // refrescar also uses m_texto, m_forense and m_textoError, created below, so the box must not
    // be toggled before they exist.
    connect(m_activa, &QCheckBox::toggled, this, &VistaMarcaAgua::refrescar);
    pila->addWidget(m_activa);
    m_texto = new QLineEdit;
    m_texto->setObjectName(QStringLiteral("texto"));
    m_texto->setPlaceholderText(tr("ej. BORRADOR"));
    pila->addWidget(m_texto);

    // One container for the divider, the checkbox and its note, so that refrescar can show or hide
    // them together.
    m_forense = new QWidget;
    m_forense->setObjectName(QStringLiteral("forense"));
    auto *forense = new QVBoxLayout(m_forense);
    forense->setContentsMargins(0, 0, 0, 0);
    auto *divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Sunken);
    forense->addWidget(divisor);
    m_interruptorForense = new QCheckBox(tr("Inyectar marca de agua forense"));
    m_interruptorForense->setObjectName(QStringLiteral("interruptorForense"));
    forense->addWidget(m_interruptorForense);
    forense->addWidget(
        secundarioMarcaAgua(tr("Una marca invisible y única en cada PDF que se exporte de "
                               "este guion (tuyo o de tus colaboradores): si se filtra una "
                               "copia, podrás saber de qué descarga salió.")));
    pila->addWidget(m_forense);

    auto *botones = new QHBoxLayout;
    m_textoError = new QLabel;
    m_textoError->setObjectName(QStringLiteral("error"));
    m_textoError->setFont(letraMarcaAgua(11));
    m_textoError->setWordWrap(true);
    QPalette rojo = m_textoError->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    m_textoError->setPalette(rojo);
    botones->addWidget(m_textoError, 1);
    botones->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botones->addWidget(cancelar);
    auto *guardar = new QPushButton(tr("Guardar"));
    guardar->setObjectName(QStringLiteral("guardar"));
    guardar->setDefault(true);
    // this-> is required because the local button named guardar hides the method.
    connect(guardar, &QPushButton::clicked, this, [this] { this->guardar(); });
    botones->addWidget(guardar);
    pila->addLayout(botones);
    refrescar();
}

// Without a session nobody counts as the owner, which hides the forensic block.
bool VistaMarcaAgua::esPropietario() const
{
    return m_sesion && m_sesion->rol() == u"propietario";
}

void VistaMarcaAgua::showEvent(QShowEvent *evento)
{
    // The flag is set only when there is a session to read. After that, later show events leave
    // the user's edits alone.
    if (!m_cargada && m_sesion) {
        m_cargada = true;
        const QJsonObject configuracion = m_sesion->datosConfiguracion();
        m_activa->setChecked(verdadero(configuracion, u"marca_agua_activa"));
        const QJsonValue texto = configuracion.value(u"marca_agua_texto");
        // Anything other than a string leaves the field empty.
        m_texto->setText(texto.isString() ? texto.toString() : QString());
        m_interruptorForense->setChecked(verdadero(configuracion, u"marca_forense"));
        // setChecked emits toggled only when the state changes, so a watermark that is off needs
        // this call to update the rest.
        refrescar();
    }
    QDialog::showEvent(evento);
}

void VistaMarcaAgua::refrescar()
{
    // Disabling the field keeps its text, so switching the mark off and on again loses nothing.
    m_texto->setEnabled(m_activa->isChecked());
    m_forense->setVisible(esPropietario());
    m_textoError->setVisible(m_error.has_value());
    m_textoError->setText(m_error.value_or(QString()));
}

QCoro::Task<> VistaMarcaAgua::guardar()
{
    QPointer<SesionGuion> sesion = m_sesion;
    if (!sesion)
        co_return;
    // The text is sent even when the mark is off, exactly as typed.
    QJsonObject nuevos {{u"marca_agua_activa"_s, m_activa->isChecked()},
                        {u"marca_agua_texto"_s, m_texto->text()}};
    // Only the owner's sheet carries the forensic mark, so nobody else's save touches it.
    if (esPropietario())
        nuevos.insert(u"marca_forense"_s, m_interruptorForense->isChecked());
    // Compared with the configuration as it is now, not as it was when the sheet was loaded.
    const QJsonObject cambios = VistaConfiguracion::cambios(sesion->datosConfiguracion(), nuevos);

    // Taken before the wait because the sheet may be destroyed meanwhile; members are off limits
    // until yo has been tested.
    QPointer<VistaMarcaAgua> yo(this);
    const std::optional<QString> fallo
        = co_await VistaConfiguracion::guardarCambios(sesion, cambios);
    if (!yo)
        co_return;
    // On failure the error is shown and the sheet stays open with its values; an empty result
    // means the save succeeded.
    if (fallo) {
        m_error = fallo;
        refrescar();
        co_return;
    }
    accept();
}
