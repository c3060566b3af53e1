// The "Quién es" section of the characters window's sheet: the visible profile fields, the
// assistant's proposals for the empty ones, and the writes of both.
#include "VistaPersonajes.h"

#include "EstiloFicha.h"

#include "comun/Grafemas.h"
#include "sesion/SesionGuion.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Applied to typed text and to accepted proposals alike.
constexpr qsizetype maximoCampo = 5000;

// Key of a field's text in a character's changes: id edad gives ficha_edad. borrarCampo writes the
// same prefix by hand, so both must change together.
QString claveCampo(const QString &id)
{
    return u"ficha_"_s + id;
}

} // namespace

// Finds the character as the list has it now, by exact name, and returns a copy. There is no value
// when the name is no longer listed; callers then fall back on the copy they hold.
std::optional<Personaje> VistaPersonajes::actual(const QString &nombre) const
{
    for (const Personaje &p : m_e.lista)
        if (p.nombre == nombre)
            return p;
    return std::nullopt;
}

// Hands out the editing widgets from a cache so that a field survives the sheet being drawn again.
// On a hit the old widget is moved to the new parent and given the new callback and value; without
// the new callback it would go on writing with the character captured in an earlier drawing.
CampoFicha *VistaPersonajes::campoFicha(const QString &clave, const QString &valor,
                                        const CampoFicha::Opciones &opciones,
                                        std::function<void(const QString &)> escribir,
                                        QWidget *padre)
{
    // The look of a field is part of its identity: a field that turns long or read-only is a
    // new one.
    const QString completa = clave + u'\x1f' + QString::number(opciones.largo)
        + QString::number(opciones.editable) + QString::number(opciones.lineas);
    // Records the key as used. For a long, editable field of six lines the part added to the key
    // is 116; in read-only it becomes 106 and so leads to another widget.
    m_usados.insert(completa);
    CampoFicha *campo = m_campos.value(completa);
    if (campo) {
        campo->llevarA(padre);
        campo->setEscribir(std::move(escribir));
        campo->setValor(valor);
        return campo;
    }
    campo = new CampoFicha(valor, opciones, std::move(escribir), padre);
    m_campos.insert(completa, campo);
    return campo;
}

// A proposal counts only while the field is empty, so text already written wins. value() gives an
// empty result for an unknown name or id, and that is treated as no proposal.
std::optional<QString> VistaPersonajes::sugerencia(const Personaje &p, const QString &id) const
{
    if (!p.campos.value(id).isEmpty())
        return std::nullopt;
    const QString propuesta = m_e.sugerencias.value(p.nombre).value(id);
    if (propuesta.isEmpty())
        return std::nullopt;
    return propuesta;
}

// Blank text is sent as null, which clears the field. Otherwise the text is only cut, not trimmed:
// spaces around it are kept.
void VistaPersonajes::escribirCampo(const Personaje &p, const QString &id, const QString &texto)
{
    const QJsonValue valor = texto.trimmed().isEmpty()
        ? QJsonValue(QJsonValue::Null)
        : QJsonValue(Grafemas::primeros(texto, maximoCampo));
    escribir(p.nombre, QJsonObject {{claveCampo(id), valor}});
}

// Accepts a single proposal. If the field has been filled meanwhile, sugerencia returns nothing
// and no write happens, but the proposal is dropped all the same.
void VistaPersonajes::usarSugerencia(const Personaje &p, const QString &id)
{
    // Read again: another writer may have filled the field since the proposal was drawn.
    const std::optional<Personaje> ahora = actual(p.nombre);
    const std::optional<QString> propuesta = sugerencia(ahora.value_or(p), id);
    if (propuesta)
        escribir(p.nombre,
                 QJsonObject {{claveCampo(id), Grafemas::primeros(*propuesta, maximoCampo)}});
    descartarSugerencia(p, id);
}

// Takes the ids that had a proposal when the banner was drawn and tests each one again before
// writing. A proposal is removed whether or not it was written. Two ids with live proposals give
// two editarReparto calls but a single change signal, sent once the loop is over.
void VistaPersonajes::usarTodas(const Personaje &p, const QStringList &ids)
{
    // One cast change per field, in the setup's order.
    for (const QString &id : ids) {
        const std::optional<Personaje> ahora = actual(p.nombre);
        if (const std::optional<QString> propuesta = sugerencia(ahora.value_or(p), id))
            m_sesion.editarReparto({QJsonObject {
                {u"nombre"_s, p.nombre},
                {u"claves"_s,
                 QJsonObject {{claveCampo(id), Grafemas::primeros(*propuesta, maximoCampo)}}}}});
        auto propias = m_e.sugerencias.find(p.nombre);
        if (propias != m_e.sugerencias.end())
            propias->remove(id);
    }
    Q_EMIT m_e.cambiado();
}

void VistaPersonajes::descartarSugerencia(const Personaje &p, const QString &id)
{
    auto propias = m_e.sugerencias.find(p.nombre);
    if (propias != m_e.sugerencias.end())
        propias->remove(id);
    Q_EMIT m_e.cambiado();
}

// Leaves an empty set of proposals under the name instead of removing the entry; sugerencia then
// finds nothing for any field, hidden ones included.
void VistaPersonajes::descartarTodas(const Personaje &p)
{
    m_e.sugerencias.insert(p.nombre, {});
    Q_EMIT m_e.cambiado();
}

// Builds heading, error, banner and rows from the visible fields only. When every field is hidden
// it returns nullptr, so the caller must test for that.
QWidget *VistaPersonajes::quienEs(const Personaje &p, QWidget *padre)
{
    QList<ConfigPersonajes::Campo> visibles;
    for (const ConfigPersonajes::Campo &campo : m_e.config.campos)
        if (campo.visible)
            visibles.append(campo);
    if (visibles.isEmpty())
        return nullptr;

    auto *seccion = new QWidget(padre);
    auto *columna = new QVBoxLayout(seccion);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(10);
    auto *cabecera = new QHBoxLayout;
    cabecera->addWidget(EstiloFicha::encabezado(tr("Quién es"), seccion));
    cabecera->addStretch(1);
    // The fill button is offered only while at least one visible field is empty, since a proposal
    // is not shown over written text.
    const bool hayVacio = std::any_of(
        visibles.cbegin(), visibles.cend(),
        [&](const ConfigPersonajes::Campo &campo) { return p.campos.value(campo.id).isEmpty(); });
    if (!m_sesion.soloLectura() && hayVacio)
        cabecera->addWidget(botonIa(
            u"quien"_s, tr("Llenar con Nexvia"), [this, p] { return llenarConIa(p); }, seccion));
    columna->addLayout(cabecera);
    if (!m_e.iaError.isEmpty())
        columna->addWidget(avisoIa(m_e.iaError, seccion));

    // The banner's count and the ids given to usarTodas come from this same list, so a proposal
    // for a hidden field is neither counted nor accepted.
    QStringList conPropuesta;
    for (const ConfigPersonajes::Campo &campo : visibles)
        if (sugerencia(p, campo.id))
            conPropuesta.append(campo.id);
    if (!conPropuesta.isEmpty()) {
        QFrame *banner = EstiloFicha::caja(EstiloFicha::Caja::propuestas, seccion);
        banner->setObjectName(QStringLiteral("bannerSugerencias"));
        auto *fila = new QHBoxLayout(banner);
        fila->setContentsMargins(0, 0, 0, 0);
        QLabel *aviso = EstiloFicha::texto(tr("Nexvia propuso %1 campos vacíos a partir de las "
                                              "escenas de %2. Revisa cada propuesta; lo que ya "
                                              "escribiste no se toca.")
                                               .arg(conPropuesta.size())
                                               .arg(p.nombre),
                                           EstiloFicha::pie, banner);
        aviso->setObjectName(QStringLiteral("textoBanner"));
        aviso->setWordWrap(true);
        fila->addWidget(aviso, 1);
        auto *todas = new QPushButton(tr("Usar todas"), banner);
        todas->setObjectName(QStringLiteral("usarTodas"));
        todas->setAutoDefault(false);
        connect(todas, &QPushButton::clicked, this,
                [this, p, conPropuesta] { usarTodas(p, conPropuesta); });
        auto *ninguna = new QPushButton(tr("Descartar todas"), banner);
        ninguna->setObjectName(QStringLiteral("descartarTodas"));
        ninguna->setAutoDefault(false);
        connect(ninguna, &QPushButton::clicked, this, [this, p] { descartarTodas(p); });
        fila->addWidget(todas);
        fila->addWidget(ninguna);
        columna->addWidget(banner);
    }

    for (const QList<ConfigPersonajes::Campo> &campos : ConfigPersonajes::filasCampos(visibles)) {
        auto *fila = new QHBoxLayout;
        fila->setSpacing(14);
        for (const ConfigPersonajes::Campo &campo : campos)
            fila->addWidget(celdaCampo(p, campo, seccion), 1, Qt::AlignTop);
        // first() requires at least one field, so filasCampos must not return an empty row.
        const ConfigPersonajes::Campo &solo = campos.first();
        // A lone long field takes half the width, as it would beside another one.
        if (campos.size() == 1 && solo.tipo == u"largo" && solo.id != u"bio") {
            auto *relleno = new QWidget(seccion);
            relleno->setObjectName(QStringLiteral("relleno"));
            fila->addWidget(relleno, 1);
        }
        columna->addLayout(fila);
    }
    return seccion;
}

// A cell shows either the proposal with its two buttons or the editing field. As sugerencia
// answers only for empty fields, the proposal box does not hide written text.
QWidget *VistaPersonajes::celdaCampo(const Personaje &p, const ConfigPersonajes::Campo &campo,
                                     QWidget *padre)
{
    auto *celda = new QWidget(padre);
    celda->setObjectName(u"campo_"_s + campo.id);
    auto *columna = new QVBoxLayout(celda);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    const QString titulo
        = campo.propio ? campo.etiqueta + u" · "_s + tr("campo propio") : campo.etiqueta;
    QLabel *etiqueta = EstiloFicha::texto(titulo, EstiloFicha::pie, celda, true);
    etiqueta->setObjectName(QStringLiteral("etiqueta"));
    QFont seminegrita = etiqueta->font();
    seminegrita.setWeight(QFont::DemiBold);
    etiqueta->setFont(seminegrita);
    columna->addWidget(etiqueta);

    if (const std::optional<QString> propuesta = sugerencia(p, campo.id)) {
        QFrame *caja = EstiloFicha::caja(EstiloFicha::Caja::propuesta, celda);
        auto *dentro = new QVBoxLayout(caja);
        dentro->setContentsMargins(0, 0, 0, 0);
        dentro->setSpacing(6);
        QLabel *texto = EstiloFicha::texto(*propuesta, EstiloFicha::llamada, caja);
        texto->setObjectName(QStringLiteral("propuesta"));
        texto->setWordWrap(true);
        dentro->addWidget(texto);
        auto *fila = new QHBoxLayout;
        QLabel *de = EstiloFicha::texto(tr("Propuesta de Nexvia"), EstiloFicha::pieMenor, caja);
        QPalette naranja = de->palette();
        naranja.setColor(QPalette::WindowText, QColor(255, 149, 0));
        de->setPalette(naranja);
        fila->addWidget(de);
        fila->addStretch(1);
        auto *usar = new QPushButton(tr("Usar"), caja);
        usar->setObjectName(QStringLiteral("usar"));
        usar->setAutoDefault(false);
        connect(usar, &QPushButton::clicked, this,
                [this, p, id = campo.id] { usarSugerencia(p, id); });
        auto *descartar = new QPushButton(tr("Descartar"), caja);
        descartar->setObjectName(QStringLiteral("descartar"));
        descartar->setAutoDefault(false);
        connect(descartar, &QPushButton::clicked, this,
                [this, p, id = campo.id] { descartarSugerencia(p, id); });
        fila->addWidget(usar);
        fila->addWidget(descartar);
        dentro->addLayout(fila);
        columna->addWidget(caja);
        return celda;
    }

    // Length, lines and editability all enter the key in campoFicha, so changing one of them here
    // yields a different widget.
    CampoFicha::Opciones opciones;
    opciones.largo = campo.tipo == u"largo";
    opciones.lineas = campo.id == u"bio" ? 6 : 3;
    opciones.editable = !m_sesion.soloLectura();
    opciones.sugerido = tr("Escribe aquí…");
    // The separator and campo: must stay two literals: in a single one the hex escape would also
    // swallow the letters c and a, which are hex digits, and spoil the key.
    CampoFicha *editor = campoFicha(
        p.nombre + u"\x1f"_s + u"campo:"_s + campo.id, p.campos.value(campo.id), opciones,
        [this, p, id = campo.id](const QString &texto) { escribirCampo(p, id, texto); }, celda);
    editor->setObjectName(QStringLiteral("editor"));
    columna->addWidget(editor);
    return celda;
}
