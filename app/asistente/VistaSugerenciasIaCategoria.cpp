// The review sheet's category view: the element groups of one category of suggestions, and
// moving, rejecting, accepting, renaming and merging them.
#include "asistente/VistaSugerenciasIa.h"

#include "asistente/PiezasHojaIa.h"
#include "produccion/Desglose.h"
#include "sesion/DesgloseIa.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTextBoundaryFinder>
#include <QToolButton>

namespace {

using namespace Qt::StringLiterals;
using namespace PiezasHojaIa;

// A merged or renamed element keeps a name the breakdown can show on one line.
constexpr int largoNombreUnir = 120;

// The element groups of one category, by lower-cased display name (untrimmed), in key order.
QMap<QString, QList<QJsonObject>> gruposDe(const QList<QJsonObject> &vigentes,
                                           const QString &categoria)
{
    // Only an exact category match counts. A key enters the map through an append alone, so no
    // group is ever empty, and inside a group the suggestions keep the order of `vigentes`.
    // construirGrupo() relies on both when it takes the first one to speak for the group.
    QMap<QString, QList<QJsonObject>> grupos;
    for (const QJsonObject &sugerencia : vigentes) {
        if (sugerencia.value(u"categoria").toString() == categoria)
            grupos[claveDe(sugerencia)].append(sugerencia);
    }
    return grupos;
}

// The rename field's text as a name: spaces and tabs trimmed at both ends (line breaks stay),
// then cut to its first user-perceived characters.
QString nombreLimpio(const QString &texto)
{
    // Narrower than QString::trimmed(): for "\t Mesa \n" the start moves past the tab and the
    // space, but the end stops at once on the line break, giving "Mesa \n" with its inner space
    // kept.
    const auto blanco = [](QChar c) {
        return c == u' ' || c == u'\t';
    };
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    // For a text of nothing but blanks this loop runs up to `fin`, the next one has nothing left
    // to do, and the result is empty, which unir() refuses.
    while (inicio < fin && blanco(texto.at(inicio)))
        ++inicio;
    while (fin > inicio && blanco(texto.at(fin - 1)))
        --fin;
    const QString recortado = texto.mid(inicio, fin - inicio);
    QTextBoundaryFinder letras(QTextBoundaryFinder::Grapheme, recortado);
    // Each step moves to the end of one more grapheme, so an emoji or an accented letter made of
    // several code units is never cut in half. A name of 5 letters fails on the sixth step and
    // comes back whole; one of 130 is cut where the 120th ends.
    for (int i = 0; i < largoNombreUnir; ++i) {
        if (letras.toNextBoundary() < 0)
            return recortado;
    }
    return recortado.left(letras.position());
}

} // namespace

QWidget *VistaSugerenciasIa::construirCategoria(const Lectura &lectura, const QString &categoria)
{
    // The page has no parent yet, so the caller must place it in one or delete it.
    auto *pagina = new QWidget;
    pagina->setObjectName(u"vistaCategoria"_s);
    auto *columna = new QVBoxLayout(pagina);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);

    QPushButton *volver = boton(tr("‹ Categorías"), pagina, u"volver"_s);
    volver->setFlat(true);
    volver->setCursor(Qt::PointingHandCursor);
    volver->setForegroundRole(QPalette::Link);
    connect(volver, &QPushButton::clicked, this, [this] { abrirCategoria(std::nullopt); });
    columna->addWidget(volver, 0, Qt::AlignLeft);

    auto [desplazable, filas] = lista(pagina, u"grupos"_s);
    const QMap<QString, QList<QJsonObject>> grupos = gruposDe(lectura.vigentes, categoria);
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it) {
        QWidget *fila = construirGrupo(lectura, it.key(), it.value());
        fila->setParent(desplazable->widget());
        filas->addWidget(fila);
    }
    // The stretch takes the spare height, which keeps a few rows together at the top.
    filas->addStretch(1);
    columna->addWidget(desplazable, 1);

    // The ticks live in the sheet and not in the check boxes, so they survive the rebuilding of
    // this page and decide here whether the bar is needed.
    if (!m_marcados.isEmpty())
        columna->addWidget(construirBarraUnir(categoria));
    return pagina;
}

QWidget *VistaSugerenciasIa::construirGrupo(const Lectura &lectura, const QString &clave,
                                            const QList<QJsonObject> &grupo)
{
    auto *fila = new QWidget;
    fila->setObjectName(u"grupo"_s);
    fila->setProperty("clave", clave);
    auto *partes = new QHBoxLayout(fila);
    partes->setContentsMargins(0, 0, 0, 0);
    partes->setAlignment(Qt::AlignTop);

    auto *marca = new QCheckBox(fila);
    marca->setObjectName(u"marca"_s);
    // The tick is restored before the signal is connected. The other way round, drawing a ticked
    // group would call marcar(), which schedules a redraw, which would draw the ticked group again
    // without end.
    marca->setChecked(m_marcados.contains(clave));
    connect(marca, &QCheckBox::toggled, this,
            [this, clave](bool marcado) { marcar(clave, marcado); });
    partes->addWidget(marca, 0, Qt::AlignTop);

    // Name and detail are taken from the first suggestion alone; the details of the others in the
    // group are not shown.
    const QJsonObject &primera = grupo.constFirst();
    auto *textos = new QVBoxLayout;
    textos->setSpacing(2);
    QLabel *nombre = textoPlano(DesgloseIa::nombre(primera), fila, u"nombre"_s);
    nombre->setFont(escalada(nombre->font(), 1.0, QFont::Medium));
    textos->addWidget(nombre);
    textos->addWidget(
        secundario(tr("%n menciones", nullptr, int(grupo.size())) + u" · "_s
                       + tr("%n escenas", nullptr, int(escenasDe(grupo, lectura.escenas))),
                   fila, u"menciones"_s, 0.85));
    const QJsonValue detalle = primera.value(u"detalle");
    if (detalle.isString() && !detalle.toString().isEmpty()) {
        QLabel *texto = secundario(detalle.toString(), fila, u"detalle"_s, 0.85);
        texto->setWordWrap(true);
        textos->addWidget(texto);
    }
    partes->addLayout(textos, 1);

    // The handlers below keep their own copies of the ids and of the group, because the reading
    // they come from is gone by the time a button is pressed.
    const QStringList ids = idsDe(grupo);
    const QString vista = m_categoria.value_or(QString());
    auto *cambiar = new QToolButton(fila);
    cambiar->setObjectName(u"cambiarA"_s);
    cambiar->setText(tr("Cambiar a…"));
    cambiar->setPopupMode(QToolButton::InstantPopup);
    cambiar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A tool button does not take ownership of its menu, so the menu is made its child and goes
    // away with the row.
    auto *menu = new QMenu(cambiar);
    for (const Desglose::Grupo &grupoTabla : Desglose::grupos()) {
        for (const QString &otra : grupoTabla.categorias) {
            // Moving a group to the category already open would change nothing, so that one is not
            // offered.
            if (otra == vista)
                continue;
            QAction *accion = menu->addAction(categoriaVisible(otra));
            accion->setData(otra);
            connect(accion, &QAction::triggered, this, [this, ids, otra] {
                // The client is looked at when the action fires, since it may have been destroyed
                // after the row was drawn.
                if (m_nexvia)
                    m_nexvia->cambiarCategoria(ids, otra);
            });
        }
    }
    cambiar->setMenu(menu);
    partes->addWidget(cambiar, 0, Qt::AlignTop);

    QPushButton *rechazar = boton(tr("Rechazar"), fila, u"rechazar"_s);
    connect(rechazar, &QPushButton::clicked, this, [this, ids] {
        if (m_nexvia)
            m_nexvia->quitarSugerencias(ids, true);
    });
    partes->addWidget(rechazar, 0, Qt::AlignTop);

    QPushButton *aceptarGrupo = boton(tr("Aceptar"), fila, u"aceptar"_s);
    // Accepting writes to the breakdown, which a read-only session does not allow. Moving and
    // rejecting only go through the client and stay enabled.
    aceptarGrupo->setEnabled(!m_sesion->soloLectura());
    connect(aceptarGrupo, &QPushButton::clicked, this, [this, grupo] { aceptar(grupo, false); });
    partes->addWidget(aceptarGrupo, 0, Qt::AlignTop);
    return fila;
}

QWidget *VistaSugerenciasIa::construirBarraUnir(const QString &categoria)
{
    auto *barra = new QWidget;
    barra->setObjectName(u"barraUnir"_s);
    auto *partes = new QHBoxLayout(barra);
    partes->setContentsMargins(0, 0, 0, 0);
    // One ticked group is renamed, several are merged, and both end in unir(): giving two groups
    // the same name is what joins them.
    const bool uno = m_marcados.size() == 1;
    partes->addWidget(
        textoPlano(uno ? tr("Renombrar como") : tr("Unir %1 como").arg(m_marcados.size()), barra,
                   u"etiquetaUnir"_s));
    // Every tick rebuilds the bar, so the field starts from the text kept in the sheet. Typing
    // stores the text without scheduling a redraw, which would replace the field under the cursor.
    auto *campo = new QLineEdit(m_nombreUnir, barra);
    campo->setObjectName(u"nombreUnir"_s);
    campo->setMaximumWidth(260);
    connect(campo, &QLineEdit::textChanged, this,
            [this](const QString &texto) { m_nombreUnir = texto; });
    partes->addWidget(campo, 1);
    QPushButton *unirBoton = boton(uno ? tr("Renombrar") : tr("Unir"), barra, u"unir"_s);
    connect(unirBoton, &QPushButton::clicked, this, [this, categoria] { unir(categoria); });
    partes->addWidget(unirBoton);
    QPushButton *cancelar = boton(tr("Cancelar"), barra, u"cancelarUnir"_s);
    connect(cancelar, &QPushButton::clicked, this, [this] {
        // Only the ticks go; the typed name is still there when the bar next appears.
        m_marcados.clear();
        programarRefresco();
    });
    partes->addWidget(cancelar);
    partes->addStretch(1);
    return barra;
}

void VistaSugerenciasIa::abrirCategoria(const std::optional<QString> &categoria)
{
    m_categoria = categoria;
    // The rename text stays for the next category; the ticks belong to this one.
    m_marcados.clear();
    programarRefresco();
}

void VistaSugerenciasIa::marcar(const QString &clave, bool marcado)
{
    // The redraw is needed for the bar too: its presence, its label and its count all follow the
    // number of ticks.
    if (marcado)
        m_marcados.insert(clave);
    else
        m_marcados.remove(clave);
    programarRefresco();
}

void VistaSugerenciasIa::unir(const QString &categoria)
{
    QList<QJsonObject> elegidas;
    // The suggestions are read again, so a ticked group that has disappeared since the page was
    // drawn adds nothing. The category is compared as well because the same name can exist in
    // another one.
    for (const QJsonObject &sugerencia : leer().vigentes) {
        if (sugerencia.value(u"categoria").toString() == categoria
            && m_marcados.contains(claveDe(sugerencia)))
            elegidas.append(sugerencia);
    }
    const QString nombre = nombreLimpio(m_nombreUnir);
    // Without a usable name nothing is sent, and the ticks stay so that the user can type another.
    if (nombre.isEmpty())
        return;
    if (m_nexvia)
        m_nexvia->renombrar(idsDe(elegidas), nombre, categoria);
    // The ticks are keys made from the old names, so they must not outlive the rename.
    m_marcados.clear();
    m_nombreUnir.clear();
    programarRefresco();
}
