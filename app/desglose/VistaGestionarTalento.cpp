/*
 * Shows the cast entries of the session's breakdown catalogue as a sortable table, with the
 * contact details editable in place. filas() reads and sorts the catalogue, refrescar() paints the
 * result, and a field's callback hands its text to escribir(), which changes the catalogue through
 * the session. The session's change signals lead back to refrescar(). The ids last painted, in
 * their order, decide whether a redraw updates the existing cells or rebuilds the rows.
 */
#include "VistaGestionarTalento.h"

#include "desglose/CampoConSugerencias.h"
#include "desglose/NombreVisible.h"
#include "produccion/Desglose.h"
#include "sesion/SesionGuion.h"
#include "ventana/MotivosControles.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int columnaActor = 0;
constexpr int columnaPersonaje = 1;
// The contact fields follow; "Agente" is the third of them.
constexpr int primerCampo = 2;
// Follows from the order in columnas(): telefono is column 2, mail 3 and agente 4. Reordering that
// list without changing this would make the wrong header sort by agent.
constexpr int columnaAgente = primerCampo + 2;

QString texto(const QJsonObject &item, const QString &clave)
{
    return Desglose::comoTexto(item.value(clave)).value_or(QString());
}

} // namespace

// The order here sets the table columns, the order of Talento::campos and the value of
// columnaAgente. Each clave is both the key in the catalogue item and the start of the field's
// object name.
QList<VistaGestionarTalento::Columna> VistaGestionarTalento::columnas()
{
    return {{QStringLiteral("telefono"), tr("Teléfono")},
            {QStringLiteral("mail"), tr("Mail")},
            {QStringLiteral("agente"), tr("Agente")},
            {QStringLiteral("telefonoAgente"), tr("Teléfono del agente")},
            {QStringLiteral("mailAgente"), tr("Mail del agente")}};
}

VistaGestionarTalento::VistaGestionarTalento(SesionGuion &sesion, QWidget *padre)
    : QDialog(padre)
    , m_sesion(&sesion)
{
    setObjectName(QStringLiteral("gestionarTalento"));
    setWindowTitle(tr("Gestionar talento"));
    setFixedSize(1040, 520);

    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    auto *cabecera = new QHBoxLayout;
    cabecera->setContentsMargins(16, 16, 16, 16);
    auto *titulo = new QLabel(tr("Gestionar talento"));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    cabecera->addWidget(titulo);
    cabecera->addStretch();
    auto *listo = new QPushButton(tr("Listo"));
    listo->setObjectName(QStringLiteral("listo"));
    listo->setDefault(true);
    connect(listo, &QPushButton::clicked, this, &QDialog::accept);
    cabecera->addWidget(listo);
    columna->addLayout(cabecera);
    auto *divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    columna->addWidget(divisor);

    m_vacio = new QLabel(tr("Sin personajes todavía en el reparto."));
    m_vacio->setObjectName(QStringLiteral("vacio"));
    m_vacio->setAlignment(Qt::AlignCenter);
    QPalette secundaria = m_vacio->palette();
    secundaria.setColor(QPalette::WindowText, secundaria.color(QPalette::PlaceholderText));
    m_vacio->setPalette(secundaria);
    columna->addWidget(m_vacio, 1);

    QStringList titulos {tr("Actor"), tr("Personaje")};
    for (const Columna &campo : columnas())
        titulos.append(campo.titulo);
    m_tabla = new QTableWidget(0, int(titulos.size()));
    m_tabla->setObjectName(QStringLiteral("tabla"));
    m_tabla->setHorizontalHeaderLabels(titulos);
    m_tabla->verticalHeader()->hide();
    // The actor and character cells are plain items and stay read-only; the contact cells hold
    // widgets of their own, which edit triggers don't affect.
    m_tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tabla->setSelectionMode(QAbstractItemView::NoSelection);
    m_tabla->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tabla->horizontalHeader()->setSortIndicatorShown(true);
    m_tabla->horizontalHeader()->setSectionsClickable(true);
    // A click makes the header move its sort indicator by itself. For a column with no sort of its
    // own, such as the phone, the redraw puts the indicator back on the column in force.
    connect(m_tabla->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int seccion) {
        if (seccion == columnaActor)
            ordenarPor(Orden::actor);
        else if (seccion == columnaPersonaje)
            ordenarPor(Orden::personaje);
        else if (seccion == columnaAgente)
            ordenarPor(Orden::agente);
        else
            refrescar();
    });
    columna->addWidget(m_tabla, 1);

    connect(&sesion, &SesionGuion::versionDesgloseCambiada, this,
            &VistaGestionarTalento::refrescar);
    // Fields are enabled or disabled in refrescar(), so a change of the read-only state needs a
    // redraw even when the catalogue is the same.
    connect(&sesion, &SesionGuion::soloLecturaCambiado, this, &VistaGestionarTalento::refrescar);
    refrescar();
}

QList<VistaGestionarTalento::Talento> VistaGestionarTalento::filas() const
{
    QList<Talento> lista;
    if (!m_sesion)
        return lista;
    for (const QJsonObject &item : m_sesion->catalogoDesglose()) {
        if (item.value(u"categoria") != QJsonValue(QStringLiteral("Reparto")))
            continue;
        Talento fila;
        fila.id = texto(item, QStringLiteral("id"));
        fila.actor = texto(item, QStringLiteral("actor"));
        const QString personajeId = texto(item, QStringLiteral("personajeId"));
        // An item with personajeId 7 ends in " (7)", one without an ID in " (Sin ID)" or its
        // translation. Sorting by character compares this whole text, so the ID decides between
        // equal names.
        fila.personaje = NombreVisible::capitalizado(texto(item, QStringLiteral("nombre")))
            + QStringLiteral(" (") + (personajeId.isEmpty() ? tr("Sin ID") : personajeId)
            + QLatin1Char(')');
        fila.agente = texto(item, QStringLiteral("agente"));
        for (const Columna &campo : columnas())
            fila.campos.append(texto(item, campo.clave));
        lista.append(fila);
    }
    // Collated as people read names, by the same Spanish rules the names are shown with; equal
    // keys keep catalogue order.
    const QCollator colacion(QLocale(QLocale::Spanish));
    // Yields the stored text, so a missing actor sorts as an empty string and not as the dash the
    // table shows. The explicit reference return avoids copying a string at each comparison.
    const auto clave = [this](const Talento &t) -> const QString & {
        switch (m_orden) {
        case Orden::personaje:
            return t.personaje;
        case Orden::agente:
            return t.agente;
        case Orden::actor:
            break;
        }
        return t.actor;
    };
    std::stable_sort(lista.begin(), lista.end(), [&](const Talento &a, const Talento &b) {
        // Descending flips the comparison instead of reversing the sorted list, so ties keep
        // catalogue order both ways. Both tests are strict, as std::stable_sort requires.
        const int comparacion = colacion.compare(clave(a), clave(b));
        return m_ascendente ? comparacion < 0 : comparacion > 0;
    });
    return lista;
}

void VistaGestionarTalento::ordenarPor(Orden orden)
{
    // The direction must be worked out before m_orden is overwritten, or each click would look
    // like a repeat. From actor ascending, a click on the actor column gives descending, and one
    // on the agent column then starts ascending again.
    m_ascendente = orden == m_orden ? !m_ascendente : true;
    m_orden = orden;
    refrescar();
}

void VistaGestionarTalento::refrescar()
{
    const QList<Talento> lista = filas();
    m_vacio->setVisible(lista.isEmpty());
    m_tabla->setVisible(!lista.isEmpty());
    const int indicador = m_orden == Orden::actor ? columnaActor
        : m_orden == Orden::personaje             ? columnaPersonaje
                                                  : columnaAgente;
    m_tabla->horizontalHeader()->setSortIndicator(
        indicador, m_ascendente ? Qt::AscendingOrder : Qt::DescendingOrder);

    QStringList ids;
    for (const Talento &fila : lista)
        ids.append(fila.id);
    const bool soloLectura = !m_sesion || m_sesion->soloLectura();
    const QString motivo = soloLectura ? MotivosControles::soloLectura() : QString();
    const QList<Columna> campos = columnas();

    // The same rows in the same order: only values change, so a field being typed in stays.
    if (ids == m_mostrados) {
        // Equal ids mean these rows were built by the code further down, so the items and cell
        // widgets exist and are used without a null check.
        for (int fila = 0; fila < lista.size(); ++fila) {
            const Talento &talento = lista.at(fila);
            m_tabla->item(fila, columnaActor)
                ->setText(talento.actor.isEmpty() ? QStringLiteral("—") : talento.actor);
            m_tabla->item(fila, columnaPersonaje)->setText(talento.personaje);
            for (int c = 0; c < campos.size(); ++c) {
                auto *campo = qobject_cast<CampoConSugerencias *>(
                    m_tabla->cellWidget(fila, primerCampo + c));
                campo->ponerValor(talento.campos.at(c));
                MotivosControles::habilitar(*campo, motivo);
            }
        }
        return;
    }

    m_mostrados = ids;
    // Going through zero rows discards the old cells and their fields, whose callbacks are bound
    // to the ids of the former rows.
    m_tabla->setRowCount(0);
    m_tabla->setRowCount(int(lista.size()));
    for (int fila = 0; fila < lista.size(); ++fila) {
        const Talento &talento = lista.at(fila);
        m_tabla->setItem(
            fila, columnaActor,
            new QTableWidgetItem(talento.actor.isEmpty() ? QStringLiteral("—") : talento.actor));
        m_tabla->setItem(fila, columnaPersonaje, new QTableWidgetItem(talento.personaje));
        for (int c = 0; c < campos.size(); ++c) {
            // The callback needs its own copies, because talento refers into a local list that is
            // gone by the time the user types. Binding to the id rather than the row lets
            // escribir() find the item after the catalogue order shifts.
            const QString id = talento.id;
            const QString clave = campos.at(c).clave;
            auto *campo = new CampoConSugerencias(
                QString(), talento.campos.at(c), {}, false,
                [this, id, clave](const QString &texto) { escribir(id, clave, texto); });
            campo->setObjectName(clave + QLatin1Char('-') + id);
            MotivosControles::habilitar(*campo, motivo);
            m_tabla->setCellWidget(fila, primerCampo + c, campo);
        }
    }
}

void VistaGestionarTalento::escribir(const QString &id, const QString &clave, const QString &texto)
{
    if (!m_sesion)
        return;
    // The lambda returns true once it has changed the first item with this id, and leaves the
    // script lines alone.
    m_sesion->cambiarDesglose([&](QList<Renglon> &, QList<QJsonObject> &catalogo) {
        for (QJsonObject &item : catalogo) {
            const QJsonValue suyo = item.value(u"id");
            if (!suyo.isString() || suyo.toString() != id)
                continue;
            // Clearing a field drops its key instead of storing an empty string; texto() reads
            // both as empty, so the row looks the same.
            if (texto.isEmpty())
                item.remove(clave);
            else
                item.insert(clave, texto);
            return true;
        }
        // The item went away meanwhile: nothing to write.
        return false;
    });
}
