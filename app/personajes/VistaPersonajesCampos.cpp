// The "Personalizar campos" panel of the characters window: the fields of the sheet setup with
// their moves, visibility and deletion, the form that adds a custom field, and the section
// switches. Every change of the setup goes through `cambiarConfig`.
#include "VistaPersonajes.h"

#include "EstiloFicha.h"

#include "comun/Blancos.h"
#include "comun/Error.h"
#include "comun/Grafemas.h"
#include "plataforma/Avisos.h"
#include "plataforma/Escritorio.h"
#include "plataforma/Iconos.h"
#include "sesion/SesionGuion.h"
#include "ventana/VentanaEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// agregarCampo enforces this, and its message spells the number out as 40, so the text has to
// change along with the constant.
constexpr qsizetype maximoCampos = 40;
constexpr qsizetype maximoEtiqueta = 60;

// nombre becomes the object name, not a visible label. Auto-default is off so that Return in a
// text line cannot press one of these buttons if the panel sits in a QDialog.
QPushButton *botonPlano(const char *simbolo, const char *nombre, QWidget *padre)
{
    auto *boton = new QPushButton(Iconos::icono(QString::fromLatin1(simbolo)), QString(), padre);
    boton->setObjectName(QString::fromLatin1(nombre));
    boton->setFlat(true);
    boton->setAutoDefault(false);
    return boton;
}

QLabel *subtitulo(const QString &texto, QWidget *padre)
{
    QLabel *etiqueta = EstiloFicha::texto(texto, EstiloFicha::pie, padre, true);
    QFont seminegrita = etiqueta->font();
    seminegrita.setWeight(QFont::DemiBold);
    etiqueta->setFont(seminegrita);
    return etiqueta;
}

QFrame *linea(QWidget *padre)
{
    auto *divisor = new QFrame(padre);
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Sunken);
    return divisor;
}

} // namespace

// Checks run in order and the first that fails sets m_errorCampo and keeps m_nuevoCampo, so the
// user's text is still there to correct; success clears both. Either way the signal at the end is
// what gets the outcome drawn.
void VistaPersonajes::agregarCampo()
{
    const QString t = Blancos::sinEspaciosNiTabuladores(m_nuevoCampo);
    if (t.isEmpty()) {
        m_errorCampo = tr("Escribe el nombre del campo.");
    } else if (m_e.config.campos.size() >= maximoCampos) {
        m_errorCampo = tr("Ya hay 40 campos: quita alguno antes.");
    } else if (std::any_of(m_e.config.campos.cbegin(), m_e.config.campos.cend(),
                           [&](const ConfigPersonajes::Campo &campo) {
                               // Case is ignored and hidden fields count, so edad is refused while
                               // a hidden Edad exists.
                               return campo.etiqueta.toLower() == t.toLower();
                           })) {
        m_errorCampo = tr("Ya hay un campo con ese nombre.");
    } else {
        const auto usado = [this](const QString &id) {
            return std::any_of(
                m_e.config.campos.cbegin(), m_e.config.campos.cend(),
                [&](const ConfigPersonajes::Campo &campo) { return campo.id == id; });
        };
        QString id;
        // Makes a short id from nuevoId(): lower case, letters and digits only, first six, with p
        // in front, so 3F2A-9C1B would give p3f2a9c. Cutting it this short can produce an id
        // already in use, hence the loop. The id becomes part of the ficha_ key of each
        // character's text, so two fields sharing one would share their texts.
        do {
            QString limpio;
            for (const QChar c : nuevoId().toLower())
                if (c.isLetterOrNumber())
                    limpio.append(c);
            id = u"p"_s + limpio.left(6);
        } while (usado(id));
        ConfigPersonajes::Campo nuevo;
        nuevo.id = id;
        nuevo.etiqueta = Grafemas::primeros(t, maximoEtiqueta);
        nuevo.tipo = m_nuevoTipo;
        nuevo.visible = true;
        // Marks the field as the user's own, which is what makes filaCampo give it a working
        // delete button.
        nuevo.propio = true;
        // New fields go just before bio. If the setup has no bio, find_if returns end() and the
        // field is appended.
        cambiarConfig([&nuevo](ConfigPersonajes &config) {
            const auto bio = std::find_if(
                config.campos.begin(), config.campos.end(),
                [](const ConfigPersonajes::Campo &campo) { return campo.id == u"bio"; });
            config.campos.insert(bio, nuevo);
        });
        m_nuevoCampo.clear();
        m_errorCampo.clear();
    }
    Q_EMIT m_e.cambiado();
}

// Asks first if some character has text in the field, drops it from the setup, waits for that
// write and then clears the texts. campo is taken by value because a reference could dangle once
// the coroutine suspends.
QCoro::Task<> VistaPersonajes::borrarCampo(ConfigPersonajes::Campo campo)
{
    // Gathered before anything changes and used twice: to word the question and to know whose text
    // to clear. When it is empty there is no question and no second write.
    QStringList conTexto;
    for (const Personaje &p : std::as_const(m_e.lista))
        if (!p.campos.value(campo.id).isEmpty())
            conTexto.append(p.nombre);
    if (!conTexto.isEmpty()) {
        const QString mensaje = conTexto.size() == 1
            ? tr("Un personaje tiene algo escrito ahí y se borrará.")
            : tr("%1 personajes tienen algo escrito ahí y se borrará.").arg(conTexto.size());
        if (!Escritorio::actual().confirmar(tr("¿Eliminar el campo «%1»?").arg(campo.etiqueta),
                                            mensaje, tr("Eliminar")))
            co_return;
    }
    // The field leaves the setup first, and the characters' texts go only once that write has
    // been stored: a refused write brings the field back, and its texts must still be there.
    QPointer<SesionGuion> sesion(&m_sesion);
    // The window or the session can go away during co_await. From there on the code touches only
    // locals and these two QPointers, which turn null when their object is destroyed; using this
    // or m_e after the wait would break that.
    QPointer<VentanaEditor> control(&m_control);
    if (m_sesion.soloLectura())
        co_return;
    // The view takes the new setup at once, ahead of the answer, so the row can disappear without
    // waiting.
    ConfigPersonajes copia = m_e.config;
    copia.campos.removeIf([&](const ConfigPersonajes::Campo &otro) { return otro.id == campo.id; });
    m_e.config = copia;
    Q_EMIT m_e.cambiado();
    const QJsonObject cambios {{u"personajes"_s, copia.guardado()}};
    std::optional<QString> fallo;
    try {
        co_await sesion->cambiarConfiguracion(cambios);
    } catch (const Error &error) {
        fallo = error.descripcion();
    }
    // Leaving here keeps the characters' texts. The alert is shown only if the window still
    // exists.
    if (fallo) {
        if (control)
            Escritorio::actual().alertar(*fallo);
        co_return;
    }
    if (!sesion || conTexto.isEmpty())
        co_return;
    // One change per character, all sent in a single call: for ANA and field p3f2a9c it is nombre
    // ANA with claves holding ficha_p3f2a9c set to null. The key must match the one claveCampo
    // builds for the sheet.
    QList<QJsonObject> borrados;
    for (const QString &nombre : std::as_const(conTexto))
        borrados.append(
            QJsonObject {{u"nombre"_s, nombre},
                         {u"claves"_s, QJsonObject {{u"ficha_"_s + campo.id, QJsonValue::Null}}}});
    sesion->editarReparto(borrados);
}

// posicion is the field's index in m_e.config.campos when the row was drawn. Moves and visibility
// work by that index, deletion by the field's id.
QWidget *VistaPersonajes::filaCampo(const ConfigPersonajes::Campo &campo, qsizetype posicion,
                                    QWidget *padre)
{
    auto *fila = new QWidget(padre);
    fila->setObjectName(u"fila_"_s + campo.id);
    auto *disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(4);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    QLabel *etiqueta
        = EstiloFicha::texto(campo.etiqueta, EstiloFicha::llamada, fila, !campo.visible);
    etiqueta->setObjectName(QStringLiteral("etiqueta"));
    QFont tachada = etiqueta->font();
    tachada.setStrikeOut(!campo.visible);
    etiqueta->setFont(tachada);
    textos->addWidget(etiqueta);
    QLabel *tipo
        = EstiloFicha::texto(campo.tipo == u"largo" ? tr("Texto largo") : tr("Texto corto"),
                             EstiloFicha::pieMenor, fila, true);
    tipo->setObjectName(QStringLiteral("tipo"));
    textos->addWidget(tipo);
    disposicion->addLayout(textos, 1);

    const QString id = campo.id;
    QPushButton *subir = botonPlano("chevron.up", "subir", fila);
    subir->setEnabled(posicion > 0);
    connect(subir, &QPushButton::clicked, this, [this, posicion] {
        // The index is tested again against the setup passed in, in case it is shorter than the
        // one drawn. At position 2 this swaps entries 2 and 1.
        cambiarConfig([posicion](ConfigPersonajes &config) {
            if (posicion > 0 && posicion < config.campos.size())
                config.campos.swapItemsAt(posicion, posicion - 1);
        });
    });
    QPushButton *bajar = botonPlano("chevron.down", "bajar", fila);
    bajar->setEnabled(posicion + 1 < m_e.config.campos.size());
    connect(bajar, &QPushButton::clicked, this, [this, posicion] {
        cambiarConfig([posicion](ConfigPersonajes &config) {
            if (posicion + 1 < config.campos.size())
                config.campos.swapItemsAt(posicion, posicion + 1);
        });
    });
    // The icon shows the present state while the tooltip names what a click will do.
    QPushButton *ojo = botonPlano(campo.visible ? "eye" : "eye.slash", "visibilidad", fila);
    ojo->setToolTip(campo.visible ? tr("Ocultar") : tr("Mostrar"));
    connect(ojo, &QPushButton::clicked, this, [this, posicion] {
        cambiarConfig([posicion](ConfigPersonajes &config) {
            if (posicion < config.campos.size())
                config.campos[posicion].visible = !config.campos[posicion].visible;
        });
    });
    QPushButton *eliminar = botonPlano("trash", "eliminar", fila);
    if (campo.propio) {
        eliminar->setToolTip(tr("Eliminar"));
        connect(eliminar, &QPushButton::clicked, this, [this, campo] { borrarCampo(campo); });
    } else {
        // Kept in place, empty, so the columns stay aligned; a base field is never deleted.
        eliminar->setIcon(QIcon());
        eliminar->setEnabled(false);
        // The spare button gets another object name, so a search for eliminar finds only buttons
        // that work.
        eliminar->setObjectName(QStringLiteral("hueco"));
    }
    for (QPushButton *boton : {subir, bajar, ojo, eliminar})
        disposicion->addWidget(boton);
    return fila;
}

// Returns the panel without a parent, so the caller has to take ownership. The half-filled form
// lives in m_nuevoCampo, m_nuevoTipo and m_errorCampo rather than in the widgets, so a new drawing
// of the panel restores it.
QWidget *VistaPersonajes::personalizar()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("personalizar"));
    auto *columna = new QVBoxLayout(panel);
    columna->setContentsMargins(16, 16, 16, 16);
    columna->setSpacing(8);

    auto *cabecera = new QHBoxLayout;
    QLabel *titulo = EstiloFicha::texto(tr("Personalizar campos"), EstiloFicha::subtitulo, panel);
    QFont negrita = titulo->font();
    negrita.setWeight(QFont::DemiBold);
    titulo->setFont(negrita);
    cabecera->addWidget(titulo);
    cabecera->addStretch(1);
    QPushButton *cerrarPanel = botonPlano("xmark", "cerrarPanel", panel);
    connect(cerrarPanel, &QPushButton::clicked, this, [this] {
        m_e.panel.reset();
        Q_EMIT m_e.cambiado();
    });
    cabecera->addWidget(cerrarPanel);
    columna->addLayout(cabecera);
    QLabel *nota = EstiloFicha::texto(tr("Aplica a todo el equipo de este guion. Ocultar un campo "
                                         "no borra lo que tenga escrito."),
                                      EstiloFicha::pie, panel, true);
    nota->setWordWrap(true);
    columna->addWidget(nota);

    columna->addWidget(subtitulo(tr("Quién es"), panel));
    for (qsizetype i = 0; i < m_e.config.campos.size(); ++i)
        columna->addWidget(filaCampo(m_e.config.campos.at(i), i, panel));

    columna->addWidget(linea(panel));
    columna->addWidget(subtitulo(tr("Nuevo campo"), panel));
    auto *nombre = new QLineEdit(m_nuevoCampo, panel);
    nombre->setObjectName(QStringLiteral("nuevoCampo"));
    nombre->setPlaceholderText(tr("Edad, signo zodiacal, su miedo…"));
    columna->addWidget(nombre);
    auto *fila = new QHBoxLayout;
    auto *tipo = new QComboBox(panel);
    tipo->setObjectName(QStringLiteral("nuevoTipo"));
    tipo->addItem(tr("Texto corto"), u"corto"_s);
    tipo->addItem(tr("Texto largo"), u"largo"_s);
    // An unknown type gives -1, which qMax turns into the first entry, short text. This runs
    // before the connection, so drawing the panel does not write m_nuevoTipo.
    tipo->setCurrentIndex(qMax(0, tipo->findData(m_nuevoTipo)));
    connect(tipo, &QComboBox::currentIndexChanged, this,
            [this, tipo] { m_nuevoTipo = tipo->currentData().toString(); });
    fila->addWidget(tipo, 1);
    auto *anadir = new QPushButton(tr("Añadir"), panel);
    anadir->setObjectName(QStringLiteral("anadirCampo"));
    anadir->setAutoDefault(false);
    connect(anadir, &QPushButton::clicked, this, &VistaPersonajes::agregarCampo);
    fila->addWidget(anadir);
    columna->addLayout(fila);
    QLabel *error = EstiloFicha::error(m_errorCampo, panel);
    error->setObjectName(QStringLiteral("errorCampo"));
    error->setWordWrap(true);
    columna->addWidget(error);
    // Typing keeps the field on screen: only the error line goes.
    connect(nombre, &QLineEdit::textEdited, this, [this, error](const QString &texto) {
        m_nuevoCampo = texto;
        m_errorCampo.clear();
        error->hide();
    });
    connect(nombre, &QLineEdit::returnPressed, this, &VistaPersonajes::agregarCampo);

    columna->addWidget(linea(panel));
    columna->addWidget(subtitulo(tr("Secciones"), panel));
    const std::pair<const char *, QString> secciones[] {
        {"arco", tr("Arco")}, {"relaciones", tr("Relaciones")}, {"voz", tr("Su voz")}};
    for (const auto &[clave, titulo] : secciones) {
        auto *interruptor = new QCheckBox(titulo, panel);
        interruptor->setObjectName(u"seccion_"_s + QLatin1String(clave));
        // A section with no stored value counts as on.
        interruptor->setChecked(m_e.config.secciones.value(QLatin1String(clave), true));
        // Connected after setChecked, so only a later change reaches cambiarConfig.
        connect(interruptor, &QCheckBox::toggled, this,
                [this, clave = QString::fromLatin1(clave)](bool si) {
                    cambiarConfig(
                        [&](ConfigPersonajes &config) { config.secciones.insert(clave, si); });
                });
        columna->addWidget(interruptor);
    }
    columna->addStretch(1);
    return panel;
}
