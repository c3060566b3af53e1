/*
 * Shows one catalogue item in a form, checks the input and writes it back through
 * SesionGuion::cambiarDesglose(). The constructor builds the fields, cargar() fills them from the
 * session's catalogue, and seguirSoloLectura() keeps the controls in step with the session's
 * read-only state and the name field. guardar() and borrar() work by the item's id rather than a
 * remembered position, since the list can change while the dialog is open. Both close the dialog
 * with accept(); a save refused over a taken ID or a vanished item leaves it open with a message.
 */
#include "VistaEditarElemento.h"

#include "desglose/SeccionFotoElemento.h"
#include "modelo/Renglon.h"
#include "plataforma/Escritorio.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "ventana/MotivosControles.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int anchoEdicion = 440;

QString visibleEdicion(const QString &texto)
{
    return QCoreApplication::translate("Desglose", texto.toUtf8().constData());
}

QString textoDe(const QJsonObject &item, const char *clave)
{
    // A missing key and a value that is not text both read as empty, so the form needs no separate
    // case for an item without details.
    const QJsonValue valor = item.value(QLatin1String(clave));
    return valor.isString() ? valor.toString() : QString();
}

// A picker of fixed values (the first one empty); a stored value that is not among them is
// offered as one more entry, so Save writes it back unchanged.
void elegirValor(QComboBox &lista, const QString &valor)
{
    // Searches the stored data, not the translated labels. An empty value finds the first entry,
    // whose data is empty.
    int indice = lista.findData(valor);
    if (indice < 0) {
        lista.addItem(valor, valor);
        indice = lista.count() - 1;
    }
    lista.setCurrentIndex(indice);
}

// Sets a key to a text, or removes it when the text is empty.
void ponerOQuitar(QJsonObject &item, const QString &clave, const QString &valor)
{
    if (valor.isEmpty())
        item.remove(clave);
    else
        item.insert(clave, valor);
}

bool confirmarConAlerta(const QString &mensaje, const QString &detalle, const QString &boton)
{
    Escritorio::Aviso alerta;
    alerta.texto = mensaje;
    alerta.detalle = detalle;
    alerta.botones = {
        {boton, Escritorio::Aviso::Papel::destructivo, {}, true},
        {QCoreApplication::translate("VistaEditarElemento", "Cancelar"),
         Escritorio::Aviso::Papel::rechazar},
    };
    alerta.predeterminado = 0;
    alerta.modalidad = Qt::WindowModal;
    // Button 0 is the destructive one; any other answer counts as no.
    return Escritorio::actual().avisar(alerta) == 0;
}

} // namespace

VistaEditarElemento::VistaEditarElemento(ElementoEditando editando, SesionGuion &sesion,
                                         QWidget *padre)
    : QDialog(padre)
    , confirmar(&confirmarConAlerta)
    , m_editando(std::move(editando))
    , m_sesion(&sesion)
{
    setObjectName(QStringLiteral("editarElemento"));
    setWindowTitle(visibleEdicion(m_editando.categoria));
    setFixedWidth(anchoEdicion);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(12);

    auto *categoria = new QLabel(visibleEdicion(m_editando.categoria));
    categoria->setObjectName(QStringLiteral("categoria"));
    QFont titular = categoria->font();
    titular.setBold(true);
    categoria->setFont(titular);
    columna->addWidget(categoria);

    auto *formulario = new QFormLayout;
    m_nombre = new QLineEdit;
    m_nombre->setObjectName(QStringLiteral("nombre"));
    formulario->addRow(tr("Nombre"), m_nombre);
    m_personajeId = new QLineEdit;
    m_personajeId->setObjectName(QStringLiteral("personajeId"));
    m_personajeId->setPlaceholderText(tr("Por ejemplo, 1"));
    formulario->addRow(tr("ID"), m_personajeId);
    // m_actor and m_genero exist only for the cast category and stay null in others, so the
    // methods below test them before use.
    if (m_editando.categoria == u"Reparto") {
        m_actor = new QLineEdit;
        m_actor->setObjectName(QStringLiteral("actor"));
        m_actor->setPlaceholderText(tr("Nombre del actor o actriz"));
        formulario->addRow(tr("Actor / actriz"), m_actor);
        m_genero = new QComboBox;
        m_genero->setObjectName(QStringLiteral("genero"));
        // The entries show a translated label but carry the untranslated value as data, which is
        // what gets stored; empty data stands for no choice.
        m_genero->addItem(tr("Sin especificar"), QString());
        for (const QString &genero : Desglose::generos())
            m_genero->addItem(visibleEdicion(genero), genero);
        formulario->addRow(tr("Género"), m_genero);
    }
    m_descripcion = new QPlainTextEdit;
    m_descripcion->setObjectName(QStringLiteral("descripcion"));
    m_descripcion->setPlaceholderText(tr("Notas o descripción de este elemento…"));
    m_descripcion->setTabChangesFocus(true);
    const int linea = m_descripcion->fontMetrics().lineSpacing();
    const int margenes
        = int(2 * m_descripcion->document()->documentMargin()) + 2 * m_descripcion->frameWidth();
    // Between three and six lines of text. With 16-pixel lines, a document margin of 4 and a frame
    // of 1, margenes is 10, so the field may be 58 to 106 pixels high.
    m_descripcion->setMinimumHeight(3 * linea + margenes);
    m_descripcion->setMaximumHeight(6 * linea + margenes);
    formulario->addRow(tr("Descripción"), m_descripcion);
    auto *costo = new QHBoxLayout;
    m_costo = new QLineEdit;
    m_costo->setObjectName(QStringLiteral("costo"));
    m_costo->setPlaceholderText(tr("Monto"));
    m_moneda = new QComboBox;
    m_moneda->setObjectName(QStringLiteral("moneda"));
    m_moneda->setFixedWidth(80);
    m_moneda->addItem(QStringLiteral("—"), QString());
    for (const QString &moneda : Desglose::monedas())
        m_moneda->addItem(moneda, moneda);
    costo->addWidget(m_costo, 1);
    costo->addWidget(m_moneda);
    formulario->addRow(tr("Costo"), costo);
    columna->addLayout(formulario);

    if (SeccionFotoElemento::conFoto.contains(m_editando.categoria)) {
        m_foto = new SeccionFotoElemento(sesion, m_editando.catalogoId);
        connect(m_foto, &SeccionFotoElemento::fallo, this, &VistaEditarElemento::setError);
        columna->addWidget(m_foto);
    }

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setWordWrap(true);
    QPalette rojo = m_error->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    m_error->setPalette(rojo);
    m_error->hide();
    columna->addWidget(m_error);

    auto *botones = new QHBoxLayout;
    // Deleting needs an id to look for, so an element without one gets no button and m_borrar
    // stays null.
    if (m_editando.catalogoId) {
        m_borrar = new QPushButton(tr("Borrar del catálogo"));
        m_borrar->setObjectName(QStringLiteral("borrar"));
        m_borrar->setAutoDefault(false);
        QPalette destructivo = m_borrar->palette();
        destructivo.setColor(QPalette::ButtonText, Qt::red);
        m_borrar->setPalette(destructivo);
        connect(m_borrar, &QPushButton::clicked, this, &VistaEditarElemento::borrar);
        botones->addWidget(m_borrar);
    }
    botones->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_guardar = new QPushButton(tr("Guardar"));
    m_guardar->setObjectName(QStringLiteral("guardar"));
    m_guardar->setDefault(true);
    connect(m_guardar, &QPushButton::clicked, this, &VistaEditarElemento::guardar);
    botones->addWidget(cancelar);
    botones->addWidget(m_guardar);
    columna->addLayout(botones);

    // Filled before textChanged is connected, so that loading does not trigger seguirSoloLectura()
    // while the form is half filled; the explicit call below sets the initial state once.
    cargar();
    connect(m_nombre, &QLineEdit::textChanged, this, &VistaEditarElemento::seguirSoloLectura);
    connect(&sesion, &SesionGuion::soloLecturaCambiado, this,
            &VistaEditarElemento::seguirSoloLectura);
    seguirSoloLectura();
}

qsizetype VistaEditarElemento::indiceItem(const QList<QJsonObject> &catalogo,
                                          const std::optional<QString> &id)
{
    // Two missing ids compare equal, so a search without an id finds the first item that lacks a
    // text id. With ids "a", none, "b", searching "b" gives 2, no id gives 1 and "c" gives -1.
    for (qsizetype i = 0; i < catalogo.size(); ++i) {
        const QJsonValue suyo = catalogo.at(i).value(u"id");
        const std::optional<QString> texto
            = suyo.isString() ? std::optional(suyo.toString()) : std::nullopt;
        if (texto == id)
            return i;
    }
    return -1;
}

void VistaEditarElemento::cargar()
{
    // The name comes from the request that opened the dialog, the rest from the catalogue. An item
    // not found becomes an empty object, which leaves the other fields blank.
    m_nombre->setText(m_editando.nombre);
    const QList<QJsonObject> catalogo
        = m_sesion ? m_sesion->catalogoDesglose() : QList<QJsonObject>();
    const qsizetype indice = indiceItem(catalogo, m_editando.catalogoId);
    const QJsonObject item = indice >= 0 ? catalogo.at(indice) : QJsonObject();
    m_personajeId->setText(textoDe(item, "personajeId"));
    if (m_actor) {
        m_actor->setText(textoDe(item, "actor"));
        elegirValor(*m_genero, textoDe(item, "genero"));
    }
    m_descripcion->setPlainText(textoDe(item, "descripcion"));
    m_costo->setText(textoDe(item, "costo"));
    elegirValor(*m_moneda, textoDe(item, "moneda"));
}

void VistaEditarElemento::seguirSoloLectura()
{
    // A destroyed session counts as read-only. An empty motivo means the controls may be used;
    // otherwise it is the reason passed on with the block. This runs at the start, when the
    // session's read-only state changes and on edits of the name.
    const bool soloLectura = !m_sesion || m_sesion->soloLectura();
    const QString motivo = soloLectura ? MotivosControles::soloLectura() : QString();
    for (QLineEdit *campo : {m_nombre, m_personajeId, m_actor, m_costo}) {
        if (campo)
            MotivosControles::permitirEscribir(*campo, motivo);
    }
    MotivosControles::permitirEscribir(*m_descripcion, motivo);
    for (QComboBox *lista : {m_genero, m_moneda}) {
        if (lista)
            MotivosControles::habilitar(*lista, motivo);
    }
    // Spaces and tabs alone make no name.
    const bool sinNombre = m_nombre->text().remove(u' ').remove(u'\t').isEmpty();
    // Guardar has two conditions, a writable session and a usable name, while the other controls
    // depend on the first alone.
    MotivosControles::habilitar(*m_guardar, motivo, !sinNombre);
    if (m_borrar)
        MotivosControles::habilitar(*m_borrar, motivo);
}

void VistaEditarElemento::setError(const QString &error)
{
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

void VistaEditarElemento::guardar()
{
    // This method can be called without the button, so the conditions that disable Guardar are
    // tested again here.
    if (!m_sesion || m_sesion->soloLectura())
        return;
    const QString nombre = m_nombre->text().trimmed();
    const QString personajeId = m_personajeId->text().trimmed();
    if (nombre.isEmpty())
        return;
    const QString categoria = m_editando.categoria;
    const std::optional<QString> catalogoId = m_editando.catalogoId;

    const QList<QJsonObject> catalogo = m_sesion->catalogoDesglose();
    if (!personajeId.isEmpty()) {
        // IDs are unique within one category only.
        for (const QJsonObject &item : catalogo) {
            const QJsonValue suyo = item.value(u"id");
            const std::optional<QString> id
                = suyo.isString() ? std::optional(suyo.toString()) : std::nullopt;
            // The item being edited is skipped by its id, so keeping its own number is allowed. If
            // items "a" and "b" of one category hold "1" and "2", changing "b" to "1" is refused;
            // an item of another category may hold "1" too. The comparison is exact text, so "1"
            // and "01" differ.
            if (item.value(u"categoria") == QJsonValue(categoria)
                && item.value(u"personajeId") == QJsonValue(personajeId) && id != catalogoId) {
                setError(tr("Ya hay otro elemento de %1 con el ID \"%2\" — elige uno distinto.")
                             .arg(visibleEdicion(categoria), personajeId));
                return;
            }
        }
    }
    // Someone else deleted the item meanwhile: saving would bring back an unlinked copy.
    if (catalogoId && indiceItem(catalogo, catalogoId) < 0) {
        setError(tr("Este elemento ya no está en el catálogo."));
        return;
    }

    // The form is read into locals before the edit; the lambda borrows them by reference, so it
    // has to run before cambiarDesglose() returns.
    const QString actor = m_actor ? m_actor->text().trimmed() : QString();
    const QString genero = m_genero ? m_genero->currentData().toString() : QString();
    const QString descripcion = m_descripcion->toPlainText().trimmed();
    const QString costo = m_costo->text().trimmed();
    const QString moneda = m_moneda->currentData().toString();
    m_sesion->cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &lista) {
        // Looked up again in the list being edited, as a position from the earlier snapshot may
        // not hold there. An element without a catalogue match is appended with a new id and then
        // filled by the same code as an existing one.
        qsizetype indice = indiceItem(lista, catalogoId);
        if (indice < 0) {
            lista.append(QJsonObject {{QStringLiteral("id"), Renglon::nuevoId()},
                                      {QStringLiteral("categoria"), categoria},
                                      {QStringLiteral("nombre"), nombre}});
            indice = lista.size() - 1;
        }
        // Taken after the append, which could move the items and leave an earlier reference
        // dangling.
        QJsonObject &item = lista[indice];
        item.insert(QStringLiteral("nombre"), nombre);
        ponerOQuitar(item, QStringLiteral("personajeId"), personajeId);
        // Outside the cast category both locals are empty; writing them would remove actor and
        // gender keys that the form did not show.
        if (categoria == u"Reparto") {
            ponerOQuitar(item, QStringLiteral("actor"), actor);
            ponerOQuitar(item, QStringLiteral("genero"), genero);
        }
        ponerOQuitar(item, QStringLiteral("descripcion"), descripcion);
        ponerOQuitar(item, QStringLiteral("costo"), costo);
        ponerOQuitar(item, QStringLiteral("moneda"), moneda);
        return true;
    });
    accept();
}

void VistaEditarElemento::borrar()
{
    if (!m_sesion || m_sesion->soloLectura() || !m_editando.catalogoId)
        return;
    const QString id = *m_editando.catalogoId;
    // The question can run a nested event loop in which this dialog or the session may be
    // destroyed. After it, yo has to be tested first, because m_sesion is itself a member of the
    // dialog.
    QPointer<VistaEditarElemento> yo(this);
    const bool borrar
        = confirmar(tr("¿Borrar \"%1\" del catálogo?").arg(m_nombre->text()),
                    tr("Se quitará de todas las escenas donde esté agregado."), tr("Borrar"));
    if (!yo || !borrar || !m_sesion)
        return;
    m_sesion->cambiarDesglose([&](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
        Desglose::borrarDelCatalogo(id, renglones, catalogo);
        return true;
    });
    accept();
}
