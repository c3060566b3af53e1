/*
 * Lets the user choose languages and quality for a translated copy of the script, and starts that
 * translation. The first showing loads the options from the service, and the pickers and the
 * quality slider are built only once they arrive. Each choice is written to a member and followed
 * by actualizar(), which derives texts, visibility and the start button from those members.
 * Starting asks for consent first where it is still lacking, and closes the sheet on success. Both
 * requests are coroutines that can outlast the sheet, so after each wait they check that it still
 * exists before touching it.
 */
#include "VistaTraducir.h"

#include "asistente/AvisoConsentimiento.h"
#include "asistente/PiezasHojaIa.h"
#include "comun/Error.h"
#include "servicio/ClienteAPI.h"
#include "servicio/Cuenta.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonValue>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(registro, "dravelin.asistente.traducir")

using namespace Qt::StringLiterals;

const QColor rojo(255, 59, 48);
const QColor naranja(255, 149, 0);

// The sheet's sizes, relative to the window's font: a title, a callout and a caption.
QFont titulo(const QFont &base)
{
    return PiezasHojaIa::escalada(base, 1.25, QFont::Bold);
}
QFont llamada(const QFont &base)
{
    return PiezasHojaIa::escalada(base, 0.95, QFont::Normal);
}
QFont pie(const QFont &base, QFont::Weight peso = QFont::Normal)
{
    return PiezasHojaIa::escalada(base, 0.85, peso);
}

// Texts that may come from the service are shown as they are, never as markup.
QLabel *texto(const QString &contenido, const QFont &letra, QWidget *padre, const QString &nombre)
{
    auto *etiqueta = new QLabel(padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setText(contenido);
    etiqueta->setFont(letra);
    etiqueta->setWordWrap(true);
    return etiqueta;
}

void colorear(QWidget *widget, const QColor &color)
{
    // A label draws its text with the WindowText role, so changing that role colours this widget
    // and leaves the application's palette alone.
    QPalette paleta = widget->palette();
    paleta.setColor(QPalette::WindowText, color);
    widget->setPalette(paleta);
}

// A list of records; a value that is not a list, or a list holding anything else, is none.
QList<QJsonObject> registros(const QJsonValue &valor)
{
    // The list is taken whole or not at all: an object followed by a number yields an empty list,
    // not a list of one. Positions in the result therefore match those in the service's array,
    // which the slider counts on.
    if (!valor.isArray())
        return {};
    QList<QJsonObject> lista;
    for (const QJsonValue &entrada : valor.toArray()) {
        if (!entrada.isObject())
            return {};
        lista.append(entrada.toObject());
    }
    return lista;
}

// A picker of languages: each choice shows the service's name as it is and carries its key.
QComboBox *selector(const QString &nombre, QWidget *padre)
{
    auto *combo = new QComboBox(padre);
    combo->setObjectName(nombre);
    // The width follows a minimum number of characters and not the longest entry, so a long
    // language name cannot push the two pickers beyond the fixed width of the sheet.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    return combo;
}

void elegirClave(QComboBox *combo, const QString &clave)
{
    // A key that is not in the list gives index -1, which leaves the picker with nothing selected.
    combo->setCurrentIndex(combo->findData(clave));
}

} // namespace

// Builds the parts that are there from the start; the block of options is inserted later by
// construirOpciones(). Whatever depends on state is left to the actualizar() at the end.
VistaTraducir::VistaTraducir(SesionGuion &sesion, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
{
    setObjectName(u"traducir"_s);
    setWindowTitle(tr("Traducir guion"));
    setWindowModality(Qt::WindowModal);
    // Only the width is fixed; the height is fitted again by each actualizar().
    setFixedWidth(520);
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(20, 20, 20, 20);
    m_columna->setSpacing(14);
    m_columna->addWidget(texto(tr("Traducir guion"), titulo(font()), this, u"titulo"_s));
    QLabel *explicacion
        = texto(tr("Se crea una copia traducida con el idioma en el título. El original no "
                   "cambia, y puedes seguir trabajando mientras se traduce."),
                llamada(font()), this, u"explicacion"_s);
    explicacion->setForegroundRole(QPalette::PlaceholderText);
    m_columna->addWidget(explicacion);

    // Until the options are in, a busy indicator stands where they will be.
    m_cargando = new QProgressBar(this);
    m_cargando->setObjectName(u"cargando"_s);
    // Equal limits of zero put the bar into its busy state, with no percentage to show.
    m_cargando->setRange(0, 0);
    m_cargando->setTextVisible(false);
    m_cargando->setFixedHeight(6);
    m_columna->addWidget(m_cargando);

    m_aviso = new AvisoConsentimiento(
        m_acepto,
        tr("Para traducirlo, el texto de este guion (encabezados, acción, personajes, diálogos "
           "con sus versiones alternativas y resúmenes de escena) se envía a Anthropic, que lo "
           "procesa con su modelo Claude y nos devuelve la traducción."),
        this);
    connect(m_aviso, &AvisoConsentimiento::aceptoCambiado, this, [this](bool acepto) {
        m_acepto = acepto;
        actualizar();
    });
    m_columna->addWidget(m_aviso);

    m_errorTexto = texto(QString(), pie(font()), this, u"error"_s);
    colorear(m_errorTexto, rojo);
    m_columna->addWidget(m_errorTexto);

    auto *fila = new QHBoxLayout;
    fila->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"), this);
    cancelar->setObjectName(u"cancelar"_s);
    // An auto-default button would take the Enter key while it has the focus; without it Enter
    // stays with the start button.
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    fila->addWidget(cancelar);
    m_empezar = new QPushButton(this);
    m_empezar->setObjectName(u"empezar"_s);
    m_empezar->setDefault(true);
    // The returned task is dropped here: the coroutine starts at once and runs on without anyone
    // holding it.
    connect(m_empezar, &QPushButton::clicked, this, [this] { traducir(); });
    fila->addWidget(m_empezar);
    m_columna->addLayout(fila);

    // Consent can also change outside this sheet, and both the notice and the label of the start
    // button depend on it.
    connect(&sesion.nexvia(), &Nexvia::consentidoCambiado, this, &VistaTraducir::actualizar);
    actualizar();
}

QList<QJsonObject> VistaTraducir::niveles() const
{
    // Empty until the options have arrived, so until then there is no chosen level and nothing can
    // be started.
    return m_opciones ? registros(m_opciones->value(u"niveles")) : QList<QJsonObject>();
}

std::optional<QJsonObject> VistaTraducir::elegido() const
{
    // The slider can stand where there is no level: with a single level it still has positions 0
    // and 1, and position 1 chooses none, which disables the start button.
    const QList<QJsonObject> lista = niveles();
    if (m_nivel < 0 || m_nivel >= lista.size())
        return std::nullopt;
    return lista.at(m_nivel);
}

QString VistaTraducir::descripcion(const std::optional<QJsonObject> &nivel)
{
    // The level's name comes from the service but its description is written here, by key. A key
    // not listed below has no description, and actualizar() then hides that line.
    const QString clave = nivel ? PiezasHojaIa::textoDe(*nivel, u"clave") : QString();
    if (clave == u"ligero")
        return tr("Rápida y económica. Para darte una idea o tener un primer borrador.");
    if (clave == u"estandar")
        return tr("Buena para leer y compartir: cuida el sentido y que los diálogos suenen "
                  "naturales.");
    if (clave == u"profundo")
        return tr("Más cuidada: el tono, la voz de cada personaje, los modismos y el humor.");
    if (clave == u"maximo")
        return tr("La más fina, para entregar: cuida cada matiz. Es la que más tarda.");
    return {};
}

QString VistaTraducir::boton() const
{
    // Sending comes before the question of consent, so the label does not change when consent is
    // granted halfway through the start.
    if (m_enviando)
        return tr("Empezando…");
    const bool consentido = m_sesion && m_sesion->nexvia().consentido();
    return consentido ? tr("Traducir") : tr("Aceptar y traducir");
}

void VistaTraducir::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A dialog can be shown more than once, for instance after being hidden. The flag is set in
    // the same step that reads it, so the options are requested a single time.
    if (!std::exchange(m_cargaPedida, true))
        cargar();
}

// accept() and reject() both end here, so raising the load number covers each way of closing
// through them.
void VistaTraducir::done(int resultado)
{
    // The options are of no use to a sheet that has closed.
    ++m_carga;
    QDialog::done(resultado);
}

QCoro::Task<> VistaTraducir::cargar()
{
    if (!m_sesion)
        co_return;
    QPointer<VistaTraducir> yo(this);
    // The number identifies this load. If it is 1, closing the sheet raises the member to 2, and
    // the comparison after the wait drops the late answer.
    const quint64 carga = ++m_carga;
    const QString ruta = u"guiones/"_s + m_sesion->codigo() + u"/ia/traduccion/opciones"_s;
    // The client is a local of the coroutine, so it lives until the request has finished.
    const ClienteAPI api = Cuenta::shared().cliente();
    std::optional<QJsonObject> respuesta;
    try {
        respuesta = co_await api.nexvia(u"GET"_s, ruta);
    } catch (const Error &fallo) {
        // No connection, an error status or a refusal: the sheet says the same for all.
        qCInfo(registro) << "no se leyeron las opciones de traducción:" << fallo.descripcion();
    }
    // The sheet may have been destroyed during the wait, so its existence is checked before its
    // number is read, and from here on its members are reached only through `yo`.
    if (!yo || yo->m_carga != carga)
        co_return;
    if (!respuesta) {
        // In this case and the next two `m_opciones` stays empty: no block is built, the busy bar
        // gives way to the message and the start button remains disabled. An impediment counts
        // only when it is a text, and it takes precedence over an empty script.
        yo->m_error = tr("No se pudo abrir. Revisa tu conexión e intenta de nuevo.");
    } else if (const QJsonValue impedimento = respuesta->value(u"impedimento");
               impedimento.isString()) {
        yo->m_error = impedimento.toString();
    } else if (respuesta->value(u"vacio").toBool(false)) {
        yo->m_error = tr("El guion todavía no tiene texto que traducir.");
    } else {
        yo->m_destino = PiezasHojaIa::textoDe(*respuesta, u"destino");
        const QList<QJsonObject> lista = registros(respuesta->value(u"niveles"));
        // The standard level is preselected wherever it stands in the list: found third, it gives
        // position 2. Without it the first level is chosen, and with an empty list position 0
        // simply has no level.
        const auto estandar = std::find_if(lista.cbegin(), lista.cend(), [](const QJsonObject &n) {
            return PiezasHojaIa::textoDe(n, u"clave") == u"estandar";
        });
        yo->m_nivel = estandar == lista.cend() ? 0 : int(estandar - lista.cbegin());
        // The options, the level and the target language must be in place before the block is
        // built, because construirOpciones() reads all three and dereferences the options
        // unchecked.
        yo->m_opciones = *respuesta;
        yo->construirOpciones();
    }
    yo->actualizar();
}

void VistaTraducir::construirOpciones()
{
    m_bloque = new QWidget(this);
    m_bloque->setObjectName(u"opciones"_s);
    auto *columna = new QVBoxLayout(m_bloque);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(14);

    const QList<QJsonObject> idiomas = registros(m_opciones->value(u"idiomas"));
    auto *pickers = new QHBoxLayout;
    pickers->setSpacing(12);
    m_comboOrigen = selector(u"origen"_s, m_bloque);
    // Detection exists only for the original language. Its key "auto" stays inside the sheet:
    // traducir() turns it into no language at all.
    m_comboOrigen->addItem(tr("Detectar automáticamente"), u"auto"_s);
    m_comboDestino = selector(u"destino"_s, m_bloque);
    for (const QJsonObject &idioma : idiomas) {
        m_comboOrigen->addItem(PiezasHojaIa::textoDe(idioma, u"nombre"),
                               PiezasHojaIa::textoDe(idioma, u"clave"));
        m_comboDestino->addItem(PiezasHojaIa::textoDe(idioma, u"nombre"),
                                PiezasHojaIa::textoDe(idioma, u"clave"));
    }
    // Setting the index from code does not emit `activated`, which reports only the user's own
    // choices, so the initial selection never comes back as a change.
    elegirClave(m_comboOrigen, m_origen);
    elegirClave(m_comboDestino, m_destino);
    // Each picker under its name, so that both have room for long language names.
    const auto conRotulo = [this](const QString &rotulo, QComboBox *combo) {
        auto *par = new QVBoxLayout;
        par->setSpacing(4);
        auto *etiqueta = new QLabel(rotulo, m_bloque);
        etiqueta->setBuddy(combo);
        par->addWidget(etiqueta);
        par->addWidget(combo);
        return par;
    };
    pickers->addLayout(conRotulo(tr("Idioma original"), m_comboOrigen), 1);
    pickers->addLayout(conRotulo(tr("Traducir a"), m_comboDestino), 1);
    columna->addLayout(pickers);
    connect(m_comboOrigen, &QComboBox::activated, this, [this](int indice) {
        m_origen = m_comboOrigen->itemData(indice).toString();
        actualizar();
    });
    connect(m_comboDestino, &QComboBox::activated, this, [this](int indice) {
        m_destino = m_comboDestino->itemData(indice).toString();
        actualizar();
    });

    m_mismoIdioma = texto(tr("Elige un idioma distinto al original."), pie(font()), m_bloque,
                          u"mismoIdioma"_s);
    colorear(m_mismoIdioma, rojo);
    columna->addWidget(m_mismoIdioma);

    auto *nivel = new QWidget(m_bloque);
    nivel->setObjectName(u"nivel"_s);
    auto *bloqueNivel = new QVBoxLayout(nivel);
    bloqueNivel->setContentsMargins(0, 0, 0, 0);
    bloqueNivel->setSpacing(6);
    auto *cabecera = new QHBoxLayout;
    cabecera->addWidget(texto(tr("Calidad"), pie(font(), QFont::DemiBold), nivel, u"calidad"_s));
    cabecera->addStretch();
    m_nombreNivel = texto(QString(), pie(font(), QFont::DemiBold), nivel, u"nombreNivel"_s);
    m_nombreNivel->setWordWrap(false);
    colorear(m_nombreNivel, naranja);
    cabecera->addWidget(m_nombreNivel);
    bloqueNivel->addLayout(cabecera);
    m_deslizador = new QSlider(Qt::Horizontal, nivel);
    m_deslizador->setObjectName(u"deslizador"_s);
    // With one level or none the slider still has two ends; a position without a level chooses
    // none.
    m_deslizador->setRange(0, int(std::max<qsizetype>(niveles().size(), 2)) - 1);
    m_deslizador->setSingleStep(1);
    m_deslizador->setPageStep(1);
    m_deslizador->setTickPosition(QSlider::TicksBelow);
    // The value is set before the signal is connected. Otherwise a level above 0 would run
    // actualizar() at once, with `m_bloque` already set but the description and error labels not
    // yet made.
    m_deslizador->setValue(m_nivel);
    connect(m_deslizador, &QSlider::valueChanged, this, [this](int posicion) {
        m_nivel = posicion;
        actualizar();
    });
    bloqueNivel->addWidget(m_deslizador);
    m_descripcion = texto(QString(), pie(font()), nivel, u"descripcion"_s);
    m_descripcion->setForegroundRole(QPalette::PlaceholderText);
    bloqueNivel->addWidget(m_descripcion);
    m_errorNivel = texto(QString(), pie(font()), nivel, u"errorNivel"_s);
    colorear(m_errorNivel, rojo);
    bloqueNivel->addWidget(m_errorNivel);
    columna->addWidget(nivel);

    // Where the indicator stood.
    m_columna->insertWidget(m_columna->indexOf(m_cargando), m_bloque);
    // A child created under a window already on screen starts hidden, and a layout gives no room
    // to hidden widgets. Showing the block now lets the next adjustSize() count it.
    if (isVisible())
        m_bloque->show();
}

// Carries the members over to the widgets, and must follow every change of them. It also runs
// before the options arrive, when the block and its labels do not exist yet.
void VistaTraducir::actualizar()
{
    const bool consentido = m_sesion && m_sesion->nexvia().consentido();
    const std::optional<QJsonObject> nivel = elegido();
    // A level can carry its own error. It can still be selected, so that the reason can be read,
    // but the translation cannot be started with it.
    const QJsonValue errorNivel = nivel ? nivel->value(u"error") : QJsonValue();

    // Waiting means having neither options nor an error, so a failed load also ends the busy
    // state.
    m_cargando->setVisible(!m_opciones && !m_error);
    if (m_bloque) {
        m_mismoIdioma->setVisible(m_origen == m_destino);
        m_nombreNivel->setText(nivel ? PiezasHojaIa::textoDe(*nivel, u"nombre") : QString());
        m_descripcion->setText(descripcion(nivel));
        m_descripcion->setVisible(!m_descripcion->text().isEmpty());
        m_errorNivel->setText(errorNivel.toString());
        m_errorNivel->setVisible(errorNivel.isString());
    }
    m_aviso->setVisible(!consentido);
    m_aviso->setAcepto(m_acepto);
    m_errorTexto->setText(m_error.value_or(QString()));
    m_errorTexto->setVisible(m_error.has_value());

    m_empezar->setText(boton());
    // A start needs a level without an error, two different language keys, and consent either
    // already given or ticked in the notice. Equal keys such as "es" and "es" block it, while
    // "auto" with "es" passes, since the original language is not known here.
    m_empezar->setEnabled(!m_enviando && nivel && !errorNivel.isString() && m_origen != m_destino
                          && (consentido || m_acepto));
    // Rows appear and disappear above, so the height is fitted to those now visible.
    adjustSize();
}

QCoro::Task<> VistaTraducir::traducir()
{
    // Level, languages and key are copied before the first wait, so changing a picker while the
    // request runs does not alter what is sent.
    const std::optional<QJsonObject> nivel = elegido();
    const QJsonValue clave = nivel ? nivel->value(u"clave") : QJsonValue();
    if (!m_sesion || !clave.isString() || m_enviando)
        co_return;
    // The sheet and the client can each vanish during a wait, independently of the other, so each
    // has its own guarded pointer.
    QPointer<VistaTraducir> yo(this);
    QPointer<Nexvia> nexvia(&m_sesion->nexvia());
    const std::optional<QString> origen
        = m_origen == u"auto" ? std::nullopt : std::optional(m_origen);
    const QString destino = m_destino;
    // Set before anything is awaited: together with the check above, it keeps a second press from
    // starting another translation.
    m_enviando = true;
    m_error.reset();
    actualizar();

    std::optional<QString> fallo;
    // The text may go out only with consent, so this is awaited first, and a failure here ends the
    // attempt before any translation is requested.
    if (!nexvia->consentido()) {
        try {
            co_await nexvia->consentir();
        } catch (const Error &error) {
            fallo = error.descripcion();
        }
        if (fallo) {
            // The failure is shown and the button released for another try, if the sheet is still
            // there to show it.
            if (yo) {
                yo->m_error = fallo;
                yo->m_enviando = false;
                yo->actualizar();
            }
            co_return;
        }
    }
    // Closing the sheet meanwhile does not stop the start: only its outcome has nowhere to show.
    if (!nexvia)
        co_return;
    try {
        // The client is reached through its own pointer and not through the sheet, which may have
        // been closed or destroyed by now.
        co_await nexvia->iniciarTraduccion(origen, destino, clave.toString());
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    if (!yo)
        co_return;
    if (!fallo)
        yo->accept();
    // After a success `fallo` is empty, so this leaves no error behind; after a failure the sheet
    // stays open with the message and the choices already made.
    yo->m_error = fallo;
    yo->m_enviando = false;
    yo->actualizar();
}
