// The relations and dialogue sections of the characters window's sheet: what the character is
// to the others, with the scenes they share, and every line it speaks.
#include "VistaPersonajes.h"

#include "EstiloFicha.h"

#include "comun/Blancos.h"
#include "comun/Grafemas.h"
#include "inicio/Plural.h"
#include "sesion/SesionGuion.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Used twice: as the limit of the editing fields and as the cut in relacion, so that what is
// stored keeps to it whichever way the text came.
constexpr qsizetype maximoRelacion = 500;
// How many lines of dialogue voz shows until the user asks for the rest.
constexpr qsizetype lineasVisibles = 25;

// The key under which a relation is written, edited and removed; the id 7 gives rel_7. The three
// uses must agree or an edit would miss its relation.
QString claveRelacion(const QString &id)
{
    return u"rel_"_s + id;
}

// Builds the whole record, since an edit writes the other character's name again together with the
// text. A text of 620 characters is cut to its first 500.
QJsonObject relacion(const QString &con, const QString &texto)
{
    return {{u"con"_s, con}, {u"texto"_s, Grafemas::primeros(texto, maximoRelacion)}};
}

// By code point, not by UTF-16 unit nor by locale.
bool antesPorCodigo(const QString &a, const QString &b)
{
    // QString compares UTF-16 units, where U+1F600 begins with the unit D83D and would come before
    // U+FF21. As code points, 1F600 is the greater and comes after.
    const QList<uint> ca = a.toUcs4();
    const QList<uint> cb = b.toUcs4();
    return std::lexicographical_compare(ca.cbegin(), ca.cend(), cb.cbegin(), cb.cend());
}

} // namespace

// The characters that p can still be related to, closest first. If p is related to B, and shares 2
// scenes with A, 5 with C and 2 with D, the result is C, A, D: most shared scenes first, then by
// name.
QList<std::pair<QString, qint64>> VistaPersonajes::candidatos(const Personaje &p) const
{
    QList<std::pair<QString, qint64>> lista;
    for (const Personaje &otro : m_e.lista) {
        if (otro.nombre == p.nombre)
            continue;
        // Relations refer to the other character by name, not by id, so the name is what is
        // compared.
        const bool yaRelacionado
            = std::any_of(p.relaciones.cbegin(), p.relaciones.cend(),
                          [&](const Personaje::Relacion &r) { return r.con == otro.nombre; });
        if (!yaRelacionado)
            lista.append({otro.nombre, p.juntos.value(otro.nombre, 0)});
    }
    std::stable_sort(lista.begin(), lista.end(), [](const auto &a, const auto &b) {
        // The name settles equal counts, which keeps the order of the combo box, and so the
        // preselected first entry, independent of the order of the list.
        if (a.second != b.second)
            return a.second > b.second;
        return antesPorCodigo(a.first, b.first);
    });
    return lista;
}

void VistaPersonajes::nuevaRelacion(const Personaje &p)
{
    const QList<std::pair<QString, qint64>> lista = candidatos(p);
    // The draft starts with the closest candidate chosen. With no candidates the name stays empty,
    // and guardarRelacion then refuses the draft.
    m_e.relacionNueva
        = EstadoPersonajes::Borrador {lista.isEmpty() ? QString() : lista.first().first, {}, {}};
    Q_EMIT m_e.cambiado();
}

void VistaPersonajes::guardarRelacion(const Personaje &p)
{
    // Return and the button both lead here; a second call after the draft was stored finds none
    // and writes nothing twice.
    if (!m_e.relacionNueva)
        return;
    if (m_e.relacionNueva->primero.isEmpty()) {
        m_e.relacionNueva->error = tr("Elige con quién.");
        Q_EMIT m_e.cambiado();
        return;
    }
    // The draft is copied because the reset destroys it, and it is reset before the write so that
    // a redraw set off by the write no longer finds the editor open.
    const EstadoPersonajes::Borrador borrador = *m_e.relacionNueva;
    m_e.relacionNueva.reset();
    // A fresh id makes this a new relation and not a change to an existing one. The text may be
    // empty; the other character may not.
    escribir(p.nombre,
             QJsonObject {
                 {claveRelacion(nuevoId()),
                  relacion(borrador.primero, Blancos::sinEspaciosNiTabuladores(borrador.texto))}});
    Q_EMIT m_e.cambiado();
}

// May return null: with no relations, no draft, and a read-only script or no candidates left,
// there is nothing to show, and the caller has to allow for that.
QWidget *VistaPersonajes::relaciones(const Personaje &p, QWidget *padre)
{
    const bool lectura = m_sesion.soloLectura();
    const QList<std::pair<QString, qint64>> lista = candidatos(p);
    auto *seccion = new QWidget(padre);
    auto *columna = new QVBoxLayout(seccion);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);
    if (!p.relaciones.isEmpty() || m_e.relacionNueva)
        columna->addWidget(EstiloFicha::encabezado(tr("Relaciones"), seccion));

    for (const Personaje::Relacion &r : p.relaciones) {
        auto *fila = new QWidget(seccion);
        fila->setObjectName(u"relacion_"_s + r.id);
        auto *linea = new QHBoxLayout(fila);
        linea->setContentsMargins(0, 0, 0, 0);
        linea->setSpacing(8);
        QLabel *con = EstiloFicha::texto(r.con, EstiloFicha::llamada, fila);
        con->setObjectName(QStringLiteral("con"));
        QFont seminegrita = con->font();
        seminegrita.setWeight(QFont::DemiBold);
        con->setFont(seminegrita);
        con->setFixedWidth(130);
        linea->addWidget(con);
        CampoFicha::Opciones opciones;
        opciones.editable = !lectura;
        opciones.alConfirmar = true;
        opciones.sugerido = tr("Qué son el uno para el otro");
        // The same limit that relacion applies on writing, so the field does not accept text that
        // would be cut later.
        opciones.maximo = maximoRelacion;
        // Written as typed, an empty text too: the relation needs only the other character.
        CampoFicha *texto = campoFicha(
            p.nombre + u"\x1f"_s + u"relacion:"_s + r.id, r.texto, opciones,
            [this, p, r](const QString &escrito) {
                // p and r are copied into the lambda: it runs long after the loop, when the
                // references would no longer hold.
                escribir(p.nombre, QJsonObject {{claveRelacion(r.id), relacion(r.con, escrito)}});
            },
            fila);
        texto->setObjectName(QStringLiteral("texto"));
        linea->addWidget(texto, 1);
        // Characters who share no scene get no label, rather than a count of zero.
        if (r.juntos >= 1) {
            QLabel *juntos
                = EstiloFicha::texto(Plural::escenasJuntos(r.juntos), EstiloFicha::pie, fila, true);
            juntos->setObjectName(QStringLiteral("juntos"));
            linea->addWidget(juntos);
        }
        if (!lectura) {
            QPushButton *quitar = EstiloFicha::quitar(tr("Quitar relación"), fila);
            connect(quitar, &QPushButton::clicked, this, [this, p, id = r.id] {
                // Null in place of a record is what marks the removal; an emptied text, by
                // contrast, still writes a record and keeps the relation.
                escribir(p.nombre, QJsonObject {{claveRelacion(id), QJsonValue::Null}});
            });
            linea->addWidget(quitar);
        }
        columna->addWidget(fila);
    }

    // The cases are tried in order. An open draft takes the place of the link that opened it; a
    // read-only script, or one with nobody left to relate to, gets no link; with relations present
    // the link stands alone, and without them it follows the words that say so.
    if (m_e.relacionNueva) {
        columna->addWidget(editorRelacion(p, seccion));
    } else if (lectura || lista.isEmpty()) {
    } else if (!p.relaciones.isEmpty()) {
        QPushButton *anadir
            = EstiloFicha::enlace(tr("+ Añadir relación"), "anadirRelacion", seccion);
        connect(anadir, &QPushButton::clicked, this, [this, p] { nuevaRelacion(p); });
        columna->addWidget(anadir, 0, Qt::AlignLeft);
    } else {
        auto *fila = new QHBoxLayout;
        QLabel *sin
            = EstiloFicha::texto(tr("Sin relaciones."), EstiloFicha::llamada, seccion, true);
        sin->setObjectName(QStringLiteral("sinRelaciones"));
        fila->addWidget(sin);
        QPushButton *anadir = EstiloFicha::enlace(tr("Añadir relación"), "anadirRelacion", seccion);
        connect(anadir, &QPushButton::clicked, this, [this, p] { nuevaRelacion(p); });
        fila->addWidget(anadir);
        fila->addStretch(1);
        columna->addLayout(fila);
    }
    // The section was already made a child of padre, so it is deleted and not just left out; Qt's
    // destructor also takes it off the parent.
    if (columna->isEmpty()) {
        delete seccion;
        return nullptr;
    }
    return seccion;
}

// Needs an open draft: relacionNueva is read here without a test, and relaciones calls this only
// when it is set.
QWidget *VistaPersonajes::editorRelacion(const Personaje &p, QWidget *padre)
{
    QFrame *caja = EstiloFicha::caja(EstiloFicha::Caja::editor, padre);
    caja->setObjectName(QStringLiteral("editorRelacion"));
    auto *columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    auto *con = new QComboBox(caja);
    con->setObjectName(QStringLiteral("conRelacion"));
    // The visible text may carry the number of shared scenes, so the bare name goes along as the
    // item's data; that is what is searched for and stored.
    for (const auto &[nombre, juntos] : candidatos(p))
        con->addItem(juntos >= 1 ? nombre + u" · "_s + Plural::escenasJuntos(juntos) : nombre,
                     nombre);
    // If the drafted name is no longer a candidate, findData gives -1 and the box shows no
    // selection.
    con->setCurrentIndex(con->findData(m_e.relacionNueva->primero));
    columna->addWidget(con, 0, Qt::AlignLeft);
    auto *texto = new QLineEdit(m_e.relacionNueva->texto, caja);
    texto->setObjectName(QStringLiteral("textoBorradorRelacion"));
    texto->setPlaceholderText(tr("Hermano menor; lo protege y lo asfixia"));
    columna->addWidget(texto);
    QLabel *error = EstiloFicha::error(m_e.relacionNueva->error, caja);
    columna->addWidget(error);
    const auto [botones, cancelar, anadir] = EstiloFicha::botonesBorrador(caja);
    columna->addLayout(botones);

    // Choosing and typing change the draft in place, so the caret stays where it is.
    connect(con, &QComboBox::activated, this, [this, con, error](int indice) {
        // The draft can be closed while the widgets still exist, so each handler checks that it is
        // there before writing to it.
        if (!m_e.relacionNueva || indice < 0)
            return;
        m_e.relacionNueva->primero = con->itemData(indice).toString();
        m_e.relacionNueva->error.clear();
        // No redraw follows, so the label has to be hidden by hand along with clearing the stored
        // error.
        error->hide();
    });
    connect(texto, &QLineEdit::textEdited, this, [this, texto](const QString &escrito) {
        if (!m_e.relacionNueva)
            return;
        const QString corto = Grafemas::primeros(escrito, maximoRelacion);
        // setText moves the caret to the end, so it is called only when the text really was too
        // long, as after a long paste. It does not emit textEdited, so this handler is not entered
        // again.
        if (corto != escrito)
            texto->setText(corto);
        m_e.relacionNueva->texto = corto;
    });
    connect(texto, &QLineEdit::returnPressed, this, [this, p] { guardarRelacion(p); });
    connect(anadir, &QPushButton::clicked, this, [this, p] { guardarRelacion(p); });
    // Cancelling drops the draft with its text; nothing was written before, so nothing has to be
    // taken back.
    connect(cancelar, &QPushButton::clicked, this, [this] {
        m_e.relacionNueva.reset();
        Q_EMIT m_e.cambiado();
    });
    return caja;
}

// Lists the lines in the order in which p.voz holds them, with a link to the scene beside each
// one.
QWidget *VistaPersonajes::voz(const Personaje &p, QWidget *padre)
{
    auto *seccion = new QWidget(padre);
    auto *columna = new QVBoxLayout(seccion);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    auto *cabecera = new QHBoxLayout;
    cabecera->addWidget(EstiloFicha::encabezado(tr("Su voz"), seccion), 0, Qt::AlignBaseline);
    cabecera->addWidget(
        EstiloFicha::texto(tr("todos sus diálogos, en orden"), EstiloFicha::pie, seccion, true), 0,
        Qt::AlignBaseline);
    cabecera->addStretch(1);
    columna->addLayout(cabecera);

    // With 40 lines, 25 are shown, or all 40 once vozTodas is set; with 20, all 20 either way. The
    // type is given to std::min so that both arguments match.
    const qsizetype mostradas
        = m_e.vozTodas ? p.voz.size() : std::min<qsizetype>(p.voz.size(), lineasVisibles);
    for (qsizetype i = 0; i < mostradas; ++i) {
        const Personaje::Linea &l = p.voz.at(i);
        auto *fila = new QHBoxLayout;
        fila->setSpacing(8);
        QPushButton *ir = EstiloFicha::enlace(tr("Esc. %1").arg(l.numero), "irAEscena", seccion);
        ir->setFixedWidth(60);
        // The jump uses the scene's id; the number serves only as the label. The id is copied
        // because l belongs to p, which may be gone when the link is pressed.
        connect(ir, &QPushButton::clicked, this,
                [this, escena = l.escenaId] { irAEscena(escena); });
        fila->addWidget(ir, 0, Qt::AlignTop);
        QLabel *texto = EstiloFicha::texto(l.texto, EstiloFicha::llamada, seccion);
        texto->setObjectName(QStringLiteral("dialogo"));
        texto->setWordWrap(true);
        texto->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        fila->addWidget(texto, 1, Qt::AlignTop);
        columna->addLayout(fila);
    }
    // Exactly 25 lines get no link, since nothing is hidden. The same link folds the list again.
    if (p.voz.size() > lineasVisibles) {
        QPushButton *mas = EstiloFicha::enlace(
            m_e.vozTodas ? tr("Ver menos") : tr("Ver los %1 diálogos").arg(p.voz.size()),
            "verDialogos", seccion);
        connect(mas, &QPushButton::clicked, this, [this] {
            // There is one flag for the window's state, not one per character, so this section
            // keeps no record of who was unfolded.
            m_e.vozTodas = !m_e.vozTodas;
            Q_EMIT m_e.cambiado();
        });
        columna->addWidget(mas, 0, Qt::AlignLeft);
    }
    return seccion;
}
