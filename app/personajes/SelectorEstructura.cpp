/*
 * Fills a combo box with the available narrative structures and writes the user's pick to the
 * session's configuration. Entries carry a tag as item data: elegida() turns the configuration
 * into a tag and cambios() turns a tag back into a configuration change, so the two must stay
 * inverse to each other. Signals from the session and its library lead to llenar(), which rebuilds
 * the menu from scratch and selects the configured entry again.
 */
#include "SelectorEstructura.h"

#include "sesion/BibliotecaEstructuras.h"
#include "sesion/SesionGuion.h"
#include "ventana/MotivosControles.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStandardItemModel>

namespace {

// Marks the tags of the user's own structures, keeping their ids apart from template keys.
// elegida(), cambios() and llenar() must build and read tags with this same prefix.
const QString prefijoPropia = QStringLiteral("personalizada:");

QString textoDe(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

} // namespace

SelectorEstructura::SelectorEstructura(SesionGuion &sesion, const QString &ninguna, QWidget *padre)
    : QWidget(padre)
    , m_sesion(sesion)
    , m_ninguna(ninguna)
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    m_menu = new QComboBox(this);
    m_menu->setObjectName(QStringLiteral("selectorEstructura"));
    m_menu->setAccessibleName(tr("Estructura narrativa"));
    fila->addWidget(m_menu);
    // `activated` comes from the user's choice and not from setCurrentIndex, so selecting the
    // configured entry in llenar() writes nothing back.
    connect(m_menu, &QComboBox::activated, this, [this](int indice) {
        if (m_llenando)
            return;
        escribir(&m_sesion, cambios(m_menu->itemData(indice).toString()));
    });
    connect(&m_sesion, &SesionGuion::versionConfiguracionCambiada, this,
            &SelectorEstructura::llenar);
    // Read-only state is applied inside llenar(), so a change of it goes through a full refill.
    connect(&m_sesion, &SesionGuion::soloLecturaCambiado, this, &SelectorEstructura::llenar);
    // A load changes the templates, their order and the user's library one after the other.
    for (auto senal :
         {&BibliotecaEstructuras::plantillasCambiadas, &BibliotecaEstructuras::ordenCambiado,
          &BibliotecaEstructuras::bibliotecaCambiada})
        connect(&m_sesion.estructuras(), senal, this, &SelectorEstructura::llenar);
    llenar();
}

QString SelectorEstructura::elegida(const QJsonObject &configuracion)
{
    const QString estructura = textoDe(configuracion, u"estructura_narrativa");
    if (estructura.isEmpty())
        return {};
    if (estructura != u"personalizada")
        return estructura;
    const QJsonValue id = configuracion.value(u"estructura_narrativa_personalizada_id");
    // With the id "7" the tag is "personalizada:7"; a custom structure without a text id counts as
    // no choice.
    return id.isString() ? prefijoPropia + id.toString() : QString();
}

QJsonObject SelectorEstructura::cambios(const QString &etiqueta)
{
    QJsonValue estructura(QJsonValue::Null);
    QJsonValue id(QJsonValue::Null);
    if (etiqueta.startsWith(prefijoPropia)) {
        estructura = QStringLiteral("personalizada");
        // Cutting the 14 characters of the prefix turns "personalizada:7" back into the id "7".
        id = etiqueta.mid(prefijoPropia.size());
    } else if (!etiqueta.isEmpty()) {
        estructura = etiqueta;
    }
    // Both keys are written each time, null where unused, so going from an own structure to a
    // template also clears the old id.
    return {{QStringLiteral("estructura_narrativa"), estructura},
            {QStringLiteral("estructura_narrativa_personalizada_id"), id}};
}

void SelectorEstructura::llenar()
{
    m_llenando = true;
    m_menu->clear();
    auto *modelo = qobject_cast<QStandardItemModel *>(m_menu->model());
    // A heading is an ordinary item with its enabled flag off, so it shows in the list but can't
    // be picked. It carries no tag.
    const auto encabezado = [this, modelo](const QString &titulo) {
        m_menu->addItem(titulo);
        modelo->item(m_menu->count() - 1)->setEnabled(false);
    };
    m_menu->addItem(m_ninguna, QString());
    const BibliotecaEstructuras &biblioteca = m_sesion.estructuras();
    // A heading only over entries: before the service's templates arrive there are none.
    if (!biblioteca.orden().isEmpty())
        encabezado(tr("Predefinidas"));
    for (const QString &clave : biblioteca.orden()) {
        const QJsonValue nombre = biblioteca.plantillas().value(clave).toObject().value(u"nombre");
        // A template without a text name is shown by its key.
        m_menu->addItem(nombre.isString() ? nombre.toString() : clave, clave);
    }
    if (!biblioteca.biblioteca().isEmpty()) {
        encabezado(tr("Tu biblioteca"));
        // The tag has the form elegida() returns, which is what lets findData match it below.
        for (const QJsonObject &propia : biblioteca.biblioteca())
            m_menu->addItem(textoDe(propia, u"nombre"),
                            QString(prefijoPropia + textoDe(propia, u"id")));
    }
    // A choice the menu does not hold (a template before the library loads) shows no entry.
    const int actual = m_menu->findData(elegida(m_sesion.datosConfiguracion()));
    m_menu->setCurrentIndex(actual);
    MotivosControles::habilitar(
        *m_menu, m_sesion.soloLectura() ? MotivosControles::soloLectura() : QString());
    m_llenando = false;
}

// The coroutine is static and takes its arguments by value, so after a suspension it depends
// neither on the selector nor on the caller's temporaries. The QPointer reads null if the session
// is already gone.
QCoro::Task<> SelectorEstructura::escribir(QPointer<SesionGuion> sesion, QJsonObject cambios)
{
    if (!sesion)
        co_return;
    try {
        co_await sesion->cambiarConfiguracion(cambios);
    } catch (const std::exception &) {
        // The menu goes on showing what the configuration holds.
    }
}
