// The arc section of the characters window's sheet: the character's moments as the core lists
// them, the new-moment editor, and the assistant's proposed moments.
#include "VistaPersonajes.h"

#include "EstiloFicha.h"
#include "ventana/MotivosControles.h"

#include "comun/Blancos.h"
#include "comun/Grafemas.h"
#include "sesion/SesionGuion.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the write in escribirMomento, the row's field and the draft line. With different
// limits the user could type text that the write then cuts.
constexpr qsizetype maximoMomento = 500;

// Builds the key of a moment inside the character's changes: id 7f gives arco_7f. An object under
// that key writes the moment and a null removes it.
QString claveMomento(const QString &id)
{
    return u"arco_"_s + id;
}

} // namespace

// Walks the script's rows in order and pairs each scene id with a label for the two combo boxes
// below. Scenes the character is absent from are offered too, only marked: row 12 in CASA reads
// "Esc. 12 · CASA", plus " (no aparece)" when p.escenasIds lacks its id. A missing or non-string
// id becomes an empty string and the row is still listed.
QList<std::pair<QString, QString>> VistaPersonajes::escenasParaElegir(const Personaje &p) const
{
    QList<std::pair<QString, QString>> lista;
    for (const QJsonObject &fila : m_e.filas) {
        const QJsonValue id = fila.value(u"id");
        const QString escena = id.isString() ? id.toString() : QString();
        const QJsonValue valorNumero = fila.value(u"numero");
        const QString numero = valorNumero.isString() ? valorNumero.toString()
            : valorNumero.isDouble()                  ? QString::number(valorNumero.toDouble())
            : valorNumero.isBool() ? (valorNumero.toBool() ? u"true"_s : u"false"_s)
                                   : QString();
        const QJsonValue valorLocacion = fila.value(u"locacion");
        const QString locacion = Grafemas::primeros(
            valorLocacion.isString() ? valorLocacion.toString() : QString(), 40);
        QString texto = tr("Esc. %1 · %2").arg(numero, locacion);
        if (!p.escenasIds.contains(escena))
            texto += tr(" (no aparece)");
        lista.append({escena, texto});
    }
    return lista;
}

// Sends scene and text together under the moment's key, so a caller that changes just one must
// pass the current value of the other. Callers give nuevoId() for a new moment and the moment's
// own id to change one in place.
void VistaPersonajes::escribirMomento(const Personaje &p, const QString &id, const QString &escena,
                                      const QString &texto)
{
    escribir(p.nombre,
             QJsonObject {{claveMomento(id),
                           QJsonObject {{u"escena"_s, escena},
                                        {u"texto"_s, Grafemas::primeros(texto, maximoMomento)}}}});
}

// Opens the draft with a scene already chosen: the character's first one, else the first row of
// the script if its id is a string, else none. It replaces a draft that was open and writes
// nothing to the character; that is left to guardarMomento.
void VistaPersonajes::nuevoMomento(const Personaje &p)
{
    QString escena;
    if (!p.escenasIds.isEmpty())
        escena = p.escenasIds.first();
    else if (!m_e.filas.isEmpty() && m_e.filas.first().value(u"id").isString())
        escena = m_e.filas.first().value(u"id").toString();
    m_e.momentoNuevo = EstadoPersonajes::Borrador {escena, {}, {}};
    Q_EMIT m_e.cambiado();
}

// Reached from the Return key and the add button of the editor. Without a draft it does nothing.
// When the text is blank, the draft stays open with the message inside it, so the next drawing
// shows the error.
void VistaPersonajes::guardarMomento(const Personaje &p)
{
    if (!m_e.momentoNuevo)
        return;
    const QString texto = Blancos::sinEspaciosNiTabuladores(m_e.momentoNuevo->texto);
    if (texto.isEmpty()) {
        m_e.momentoNuevo->error = tr("Escribe qué pasa en ese momento.");
        Q_EMIT m_e.cambiado();
        return;
    }
    // Copied before reset(), which destroys the draft that holds it.
    const QString escena = m_e.momentoNuevo->primero;
    m_e.momentoNuevo.reset();
    escribirMomento(p, nuevoId(), escena, texto);
    Q_EMIT m_e.cambiado();
}

// Accepting a proposal writes it as a new moment under a fresh id, then takes it off the proposed
// list by its own id, m.id. The change signal comes from descartarMomento.
void VistaPersonajes::usarMomento(const Personaje &p, const Personaje::Momento &m)
{
    escribirMomento(p, nuevoId(), m.escena, m.texto);
    descartarMomento(p, m);
}

void VistaPersonajes::descartarMomento(const Personaje &p, const Personaje::Momento &m)
{
    auto entrada = m_e.arcoPropuesto.find(p.nombre);
    if (entrada == m_e.arcoPropuesto.end())
        return;
    entrada->momentos.removeIf([&](const Personaje::Momento &otro) { return otro.id == m.id; });
    // An entry with no moments is what propuestasArco draws as a note with a close button, so once
    // the last proposal is gone the entry must go too, or that box would stay on the sheet.
    if (entrada->momentos.isEmpty())
        m_e.arcoPropuesto.erase(entrada);
    Q_EMIT m_e.cambiado();
}

void VistaPersonajes::usarTodos(const Personaje &p)
{
    // One cast change per proposal, in the proposals' order.
    const QList<Personaje::Momento> momentos = m_e.arcoPropuesto.value(p.nombre).momentos;
    // The loop runs over the copy taken above because usarMomento removes each proposal from
    // m_e.arcoPropuesto, and the last removal erases the entry. Three proposals with distinct ids
    // give three writes and three change signals.
    for (const Personaje::Momento &m : momentos)
        usarMomento(p, m);
}

void VistaPersonajes::descartarTodos(const Personaje &p)
{
    m_e.arcoPropuesto.remove(p.nombre);
    Q_EMIT m_e.cambiado();
}

// Stacks heading, assistant error, stored moments, proposals and, last, one way to add. Returns
// nullptr when nothing applies, as with a read-only script whose character has no moments, draft,
// proposals or error, so the caller must test the result.
QWidget *VistaPersonajes::arco(const Personaje &p, QWidget *padre)
{
    const bool lectura = m_sesion.soloLectura();
    // Tests that an entry exists, not that it holds moments: one with only a note still has to be
    // drawn.
    const bool propuestas = m_e.arcoPropuesto.contains(p.nombre);
    auto *seccion = new QWidget(padre);
    auto *columna = new QVBoxLayout(seccion);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);
    const auto proponer = [this, p] {
        return proponerArco(p);
    };
    if (!p.arco.isEmpty() || m_e.momentoNuevo || propuestas) {
        auto *cabecera = new QHBoxLayout;
        cabecera->addWidget(EstiloFicha::encabezado(tr("Arco"), seccion));
        cabecera->addStretch(1);
        if (!lectura && !p.arco.isEmpty())
            cabecera->addWidget(botonIa(u"arco"_s, tr("Proponer con Nexvia"), proponer, seccion));
        columna->addLayout(cabecera);
    }
    if (!m_e.iaErrorArco.isEmpty())
        columna->addWidget(avisoIa(m_e.iaErrorArco, seccion));
    for (const Personaje::Momento &m : p.arco)
        columna->addWidget(filaMomento(p, m, seccion));
    if (propuestas)
        columna->addWidget(propuestasArco(p, seccion));

    // At most one of these is drawn. An open draft comes first; read-only adds nothing; a
    // character with moments gets the add link; one with neither moments nor proposals gets the
    // empty-arc line. With proposals but no moments nothing is added, as the box above already
    // offers the next step.
    if (m_e.momentoNuevo) {
        columna->addWidget(editorMomento(p, seccion));
    } else if (lectura) {
    } else if (!p.arco.isEmpty()) {
        QPushButton *anadir = EstiloFicha::enlace(tr("+ Añadir momento"), "anadirMomento", seccion);
        connect(anadir, &QPushButton::clicked, this, [this, p] { nuevoMomento(p); });
        columna->addWidget(anadir, 0, Qt::AlignLeft);
    } else if (!propuestas) {
        auto *fila = new QHBoxLayout;
        QLabel *sinArco = EstiloFicha::texto(p.nombre + tr(" no tiene arco."), EstiloFicha::llamada,
                                             seccion, true);
        sinArco->setObjectName(QStringLiteral("sinArco"));
        fila->addWidget(sinArco);
        QPushButton *anadir = EstiloFicha::enlace(tr("Añadir arco"), "anadirArco", seccion);
        connect(anadir, &QPushButton::clicked, this, [this, p] { nuevoMomento(p); });
        fila->addWidget(anadir);
        fila->addWidget(botonIa(u"arco"_s, tr("Proponer con Nexvia"), proponer, seccion));
        fila->addStretch(1);
        columna->addLayout(fila);
    }
    // seccion is already a child of padre, so without this delete an empty widget would stay
    // behind in the parent.
    if (columna->isEmpty()) {
        delete seccion;
        return nullptr;
    }
    return seccion;
}

QWidget *VistaPersonajes::filaMomento(const Personaje &p, const Personaje::Momento &m,
                                      QWidget *padre)
{
    const bool lectura = m_sesion.soloLectura();
    auto *fila = new QWidget(padre);
    fila->setObjectName(u"momento_"_s + m.id);
    auto *linea = new QHBoxLayout(fila);
    linea->setContentsMargins(0, 0, 0, 0);
    linea->setSpacing(8);
    // A moment whose scene is gone gets a list to pick another in place of the link. Entry 0 is
    // the placeholder with an empty id and the real scenes start at 1, so index 0 must not write.
    // Picking one sends the moment again under the same id with its text unchanged.
    if (m.huerfano) {
        auto *elegir = new QComboBox(fila);
        elegir->setObjectName(QStringLiteral("escenaHuerfana"));
        elegir->setFixedWidth(160);
        MotivosControles::habilitar(*elegir, lectura ? MotivosControles::soloLectura() : QString());
        elegir->addItem(tr("Escena borrada"), QString());
        for (const auto &[id, texto] : escenasParaElegir(p))
            elegir->addItem(texto, id);
        elegir->setCurrentIndex(0);
        connect(elegir, &QComboBox::activated, this, [this, p, m, elegir](int indice) {
            if (indice <= 0)
                return;
            escribirMomento(p, m.id, elegir->itemData(indice).toString(), m.texto);
        });
        linea->addWidget(elegir);
    } else {
        QPushButton *ir = EstiloFicha::enlace(tr("Esc. %1").arg(m.numero), "irAEscena", fila);
        ir->setToolTip(tr("Ir a la escena %1").arg(m.numero));
        connect(ir, &QPushButton::clicked, this, [this, escena = m.escena] { irAEscena(escena); });
        linea->addWidget(ir);
    }
    CampoFicha::Opciones opciones;
    opciones.editable = !lectura;
    opciones.alConfirmar = true;
    opciones.sugerido = tr("Escribe aquí…");
    opciones.maximo = maximoMomento;
    // The key joins the character's name and the moment's id, so campoFicha can hand back the same
    // widget on the next drawing; momento: keeps it apart from the profile fields, whose keys
    // carry campo:. The callback captures the scene because escribirMomento sends it along with
    // the new text.
    CampoFicha *texto = campoFicha(
        p.nombre + u"\x1f"_s + u"momento:"_s + m.id, m.texto, opciones,
        [this, p, m](const QString &escrito) {
            // A moment is never emptied from its row: the remove button deletes it.
            const QString limpio = Blancos::sinEspaciosNiTabuladores(escrito);
            if (!limpio.isEmpty())
                escribirMomento(p, m.id, m.escena, limpio);
        },
        fila);
    texto->setObjectName(QStringLiteral("texto"));
    linea->addWidget(texto, 1);
    if (!lectura) {
        QPushButton *quitar = EstiloFicha::quitar(tr("Quitar momento"), fila);
        connect(quitar, &QPushButton::clicked, this, [this, p, id = m.id] {
            escribir(p.nombre, QJsonObject {{claveMomento(id), QJsonValue::Null}});
        });
        linea->addWidget(quitar);
    }
    return fila;
}

// Draws one of two boxes. An entry without moments shows just the note and a button that drops the
// entry; otherwise there is a summary with buttons for all, then one row per proposal.
QWidget *VistaPersonajes::propuestasArco(const Personaje &p, QWidget *padre)
{
    const EstadoPersonajes::ArcoPropuesto propuesto = m_e.arcoPropuesto.value(p.nombre);
    QFrame *caja = EstiloFicha::caja(EstiloFicha::Caja::propuestas, padre);
    caja->setObjectName(QStringLiteral("propuestasArco"));
    auto *columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    auto *cabecera = new QHBoxLayout;
    columna->addLayout(cabecera);
    if (propuesto.momentos.isEmpty()) {
        QLabel *nota = EstiloFicha::texto(propuesto.nota, EstiloFicha::pie, caja);
        nota->setObjectName(QStringLiteral("nota"));
        nota->setWordWrap(true);
        cabecera->addWidget(nota, 1);
        QPushButton *cerrar = EstiloFicha::quitar(tr("Descartar"), caja);
        connect(cerrar, &QPushButton::clicked, this, [this, p] { descartarTodos(p); });
        cabecera->addWidget(cerrar);
        return caja;
    }
    QLabel *aviso = EstiloFicha::texto(tr("Nexvia propuso %1 momentos a partir de las escenas de "
                                          "%2. Revisa cada uno; lo que ya tiene no se toca.")
                                           .arg(propuesto.momentos.size())
                                           .arg(p.nombre),
                                       EstiloFicha::pie, caja);
    aviso->setObjectName(QStringLiteral("textoPropuestas"));
    aviso->setWordWrap(true);
    cabecera->addWidget(aviso, 1);
    auto *todos = new QPushButton(tr("Usar todos"), caja);
    todos->setObjectName(QStringLiteral("usarTodos"));
    connect(todos, &QPushButton::clicked, this, [this, p] { usarTodos(p); });
    auto *ninguno = new QPushButton(tr("Descartar todos"), caja);
    ninguno->setObjectName(QStringLiteral("descartarTodos"));
    connect(ninguno, &QPushButton::clicked, this, [this, p] { descartarTodos(p); });
    for (QPushButton *boton : {todos, ninguno}) {
        boton->setAutoDefault(false);
        cabecera->addWidget(boton);
    }
    // propuesto is a local copy that dies when this method returns, so the button lambdas capture
    // m by value.
    for (const Personaje::Momento &m : propuesto.momentos) {
        auto *fila = new QHBoxLayout;
        QLabel *numero = EstiloFicha::texto(tr("Esc. %1").arg(m.numero), EstiloFicha::pie, caja);
        QFont seminegrita = numero->font();
        seminegrita.setWeight(QFont::DemiBold);
        numero->setFont(seminegrita);
        numero->setFixedWidth(60);
        fila->addWidget(numero);
        QLabel *texto = EstiloFicha::texto(m.texto, EstiloFicha::llamada, caja);
        texto->setWordWrap(true);
        fila->addWidget(texto, 1);
        auto *usar = new QPushButton(tr("Usar"), caja);
        connect(usar, &QPushButton::clicked, this, [this, p, m] { usarMomento(p, m); });
        auto *descartar = new QPushButton(tr("Descartar"), caja);
        connect(descartar, &QPushButton::clicked, this, [this, p, m] { descartarMomento(p, m); });
        for (QPushButton *boton : {usar, descartar}) {
            boton->setAutoDefault(false);
            fila->addWidget(boton);
        }
        columna->addLayout(fila);
    }
    return caja;
}

// Needs an open draft: m_e.momentoNuevo is read without a test, and arco calls this only after
// testing it. The widgets are filled from the draft and write back to it, so what was typed
// survives a new drawing.
QWidget *VistaPersonajes::editorMomento(const Personaje &p, QWidget *padre)
{
    QFrame *caja = EstiloFicha::caja(EstiloFicha::Caja::editor, padre);
    caja->setObjectName(QStringLiteral("editorMomento"));
    auto *columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    auto *escena = new QComboBox(caja);
    escena->setObjectName(QStringLiteral("escenaMomento"));
    for (const auto &[id, texto] : escenasParaElegir(p))
        escena->addItem(texto, id);
    escena->setCurrentIndex(escena->findData(m_e.momentoNuevo->primero));
    columna->addWidget(escena, 0, Qt::AlignLeft);
    auto *texto = new QLineEdit(m_e.momentoNuevo->texto, caja);
    texto->setObjectName(QStringLiteral("textoBorradorMomento"));
    texto->setPlaceholderText(tr("Qué cambia en él o en ella en esa escena"));
    columna->addWidget(texto);
    QLabel *error = EstiloFicha::error(m_e.momentoNuevo->error, caja);
    columna->addWidget(error);
    const auto [botones, cancelar, anadir] = EstiloFicha::botonesBorrador(caja);
    columna->addLayout(botones);

    // Typing and choosing change the draft in place: drawing the sheet again on every key
    // would take the caret away.
    connect(escena, &QComboBox::activated, this, [this, escena](int indice) {
        if (m_e.momentoNuevo && indice >= 0)
            m_e.momentoNuevo->primero = escena->itemData(indice).toString();
    });
    connect(texto, &QLineEdit::textEdited, this, [this, texto, error](const QString &escrito) {
        if (!m_e.momentoNuevo)
            return;
        const QString corto = Grafemas::primeros(escrito, maximoMomento);
        // setText moves the caret to the end, so it runs only when something was cut: a paste that
        // reaches 520 comes back as 500. It does not fire textEdited, so this handler is not
        // entered again.
        if (corto != escrito)
            texto->setText(corto);
        m_e.momentoNuevo->texto = corto;
        // No redraw follows, so the message is cleared in the draft and hidden on screen
        // separately.
        m_e.momentoNuevo->error.clear();
        error->hide();
    });
    connect(texto, &QLineEdit::returnPressed, this, [this, p] { guardarMomento(p); });
    connect(anadir, &QPushButton::clicked, this, [this, p] { guardarMomento(p); });
    connect(cancelar, &QPushButton::clicked, this, [this] {
        m_e.momentoNuevo.reset();
        Q_EMIT m_e.cambiado();
    });
    return caja;
}
