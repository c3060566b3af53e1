// The review sheet's corrections, findings and script-days tabs.
#include "asistente/VistaSugerenciasIa.h"

#include "asistente/PiezasHojaIa.h"
#include "plataforma/Escritorio.h"
#include "produccion/Desglose.h"
#include "sesion/DesgloseIa.h"
#include "sesion/Nexvia.h"
#include "sesion/SesionGuion.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QSettings>

namespace {

using namespace Qt::StringLiterals;
using namespace PiezasHojaIa;

// Shared with the breakdown start sheet, which asks for the same entries.
const QString claveVestuario = u"tl.ia.vestuariopordia"_s;

// The first catalogue entry with that id.
std::optional<QJsonObject> entrada(const QList<QJsonObject> &catalogo, const QString &id)
{
    // The isString() test matters when the wanted id is empty: toString() gives an empty text for
    // a missing id, and such an entry would match.
    for (const QJsonObject &item : catalogo) {
        if (item.value(u"id").isString() && item.value(u"id").toString() == id)
            return item;
    }
    return std::nullopt;
}

// Words a correction as "current → proposed": the current value comes from the catalogue, the
// proposed one from the correction. An entry that is gone is read as an empty object, so the row
// is still described.
QString descripcion(const QJsonObject &correccion, const QList<QJsonObject> &catalogo)
{
    const QJsonObject item
        = entrada(catalogo, textoDe(correccion, u"catalogoId")).value_or(QJsonObject());
    const QString tipo = textoDe(correccion, u"tipo");
    if (tipo == u"categoria") {
        return VistaSugerenciasIa::tr("Categoría: %1 → %2")
            .arg(categoriaVisible(textoDe(item, u"categoria")),
                 categoriaVisible(textoDe(correccion, u"categoria")));
    }
    if (tipo == u"nombre") {
        return VistaSugerenciasIa::tr("Nombre: %1 → %2")
            .arg(textoDe(item, u"nombre"), textoDe(correccion, u"nombre"));
    }
    if (tipo == u"duplicado") {
        // A duplicate names its other entry in "con"; the sentence shows that entry's name, while
        // the row's title shows the name of the one being corrected.
        const QJsonObject otro
            = entrada(catalogo, textoDe(correccion, u"con")).value_or(QJsonObject());
        return VistaSugerenciasIa::tr("Es el mismo que «%1»: unirlos")
            .arg(textoDe(otro, u"nombre"));
    }
    // Any type other than the three above ends here, not just one particular value.
    return VistaSugerenciasIa::tr("No es un elemento del desglose: quitarlo de todas sus escenas");
}

// The first scene heading whose breakdown elements point at the catalogue entry.
std::optional<QString> primeraEscenaCon(const QList<Renglon> &renglones, const QString &catalogoId)
{
    // Goes through the lines in script order, so the earliest scene wins when several use the
    // entry. Without a scene the caller offers no button to go there.
    for (const Renglon &renglon : renglones) {
        if (renglon.tipo != u"scene_heading")
            continue;
        for (const QJsonObject &elemento : Desglose::elementos(renglon)) {
            if (elemento.value(u"catalogoId").isString()
                && elemento.value(u"catalogoId").toString() == catalogoId)
                return renglon.id;
        }
    }
    return std::nullopt;
}

// Reports the corrections as applied strictly one after another, in the order they were applied.
QCoro::Task<> avisarAplicadas(QPointer<Nexvia> nexvia, QStringList ids)
{
    // Each report is awaited before the next begins. The assistant may be destroyed during a wait,
    // which is why the guarded pointer is tested on every turn. Both parameters are taken by value
    // because the caller returns, and its list goes, before the last report is sent.
    for (const QString &id : ids) {
        if (!nexvia)
            co_return;
        co_await nexvia->resolverRevision(id, false);
    }
}

// The service hears that the script days are resolved only once the script holding them is
// there: the pending save gives way, the queued updates go, then the save.
QCoro::Task<> avisarScriptDays(QPointer<SesionGuion> sesion, QPointer<Nexvia> nexvia)
{
    if (!sesion)
        co_return;
    // The assistant is tested after this wait and not before it, since it can disappear while the
    // save is going on.
    co_await sesion->volcar();
    if (nexvia)
        co_await nexvia->scriptDaysResueltos();
}

QHBoxLayout *filaSuperior(QWidget *fila)
{
    auto *partes = new QHBoxLayout(fila);
    partes->setContentsMargins(0, 0, 0, 0);
    partes->setAlignment(Qt::AlignTop);
    return partes;
}

} // namespace

void VistaSugerenciasIa::irA(const QString &renglonId)
{
    // The host may take the sheet down as it closes.
    const Ir ir = m_ir;
    // From here on only the local copy of the callback is used, never a member, because this
    // object may already be gone.
    reject();
    if (ir)
        ir(renglonId);
}

// Corrections.

QWidget *VistaSugerenciasIa::construirCorrecciones(const Lectura &lectura)
{
    // The page is made without a parent; refrescar() puts it in the stack, which takes it over.
    // refrescar() has also checked that the session exists, so it is used here without a test.
    auto *pagina = new QWidget;
    pagina->setObjectName(u"correcciones"_s);
    auto *columna = new QVBoxLayout(pagina);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);

    // All the rows are described and enabled against this one copy of the catalogue. A later
    // change of the breakdown schedules a new page with a new copy.
    const QList<QJsonObject> catalogo = m_sesion->catalogoDesglose();
    const bool soloLectura = m_sesion->soloLectura();
    auto [desplazable, filas] = lista(pagina, u"listaCorrecciones"_s);
    for (const QJsonObject &correccion : lectura.correcciones) {
        auto *fila = new QWidget(desplazable->widget());
        fila->setObjectName(u"correccion"_s);
        QHBoxLayout *partes = filaSuperior(fila);

        auto *textos = new QVBoxLayout;
        textos->setSpacing(2);
        // An entry that is no longer in the catalogue, or has no name as text, is titled with a
        // dash. The row still appears, so the correction can be ignored.
        const std::optional<QJsonObject> item
            = entrada(catalogo, textoDe(correccion, u"catalogoId"));
        const QJsonValue nombreItem = item ? item->value(u"nombre") : QJsonValue();
        QLabel *nombre
            = textoPlano(nombreItem.isString() ? nombreItem.toString() : u"—"_s, fila, u"nombre"_s);
        nombre->setFont(escalada(nombre->font(), 1.0, QFont::Medium));
        textos->addWidget(nombre);
        QLabel *texto = textoPlano(descripcion(correccion, catalogo), fila, u"descripcion"_s);
        texto->setWordWrap(true);
        textos->addWidget(texto);
        if (correccion.value(u"motivo").isString()) {
            QLabel *motivo
                = secundario(correccion.value(u"motivo").toString(), fila, u"motivo"_s, 0.85);
            motivo->setWordWrap(true);
            textos->addWidget(motivo);
        }
        partes->addLayout(textos, 1);

        const QString id = idDe(correccion);
        if (const std::optional<QString> escena
            = primeraEscenaCon(m_sesion->renglones(), textoDe(correccion, u"catalogoId"))) {
            QPushButton *ir = boton(tr("Ir a la escena"), fila, u"ir"_s);
            // The scene id is copied into the handler, because the optional it comes from ends
            // with this block, long before any click.
            connect(ir, &QPushButton::clicked, this, [this, escena = *escena] { irA(escena); });
            partes->addWidget(ir, 0, Qt::AlignTop);
        }
        QPushButton *ignorar = boton(tr("Ignorar"), fila, u"ignorar"_s);
        // The second argument tells an ignored correction (true) from an applied one (false). The
        // row is not removed here: it goes when a page is made again from a reading without it.
        connect(ignorar, &QPushButton::clicked, this, [this, id] {
            if (m_nexvia)
                m_nexvia->resolverRevision(id, true);
        });
        partes->addWidget(ignorar, 0, Qt::AlignTop);
        QPushButton *aplicarUna = boton(tr("Aplicar"), fila, u"aplicar"_s);
        // A reader's breakdown change does nothing: the service would hear of a change never made.
        aplicarUna->setEnabled(!soloLectura && DesgloseIa::aplicable(correccion, catalogo));
        // The handler keeps its own copy of the correction, since the reading ends with the
        // refresh that built this page. A single correction is applied without the question that
        // aplicarTodas() asks.
        connect(aplicarUna, &QPushButton::clicked, this,
                [this, correccion] { aplicar({correccion}); });
        partes->addWidget(aplicarUna, 0, Qt::AlignTop);
        filas->addWidget(fila);
    }
    filas->addStretch(1);
    columna->addWidget(desplazable, 1);

    auto *pie = new QHBoxLayout;
    QPushButton *ignorarTodas = boton(tr("Ignorar todas"), pagina, u"ignorarTodas"_s);
    ignorarTodas->setProperty("destructivo", true);
    connect(ignorarTodas, &QPushButton::clicked, this, [this] {
        if (m_nexvia)
            m_nexvia->descartarRevision(u"correcciones"_s);
    });
    pie->addWidget(ignorarTodas);
    pie->addStretch(1);
    QPushButton *todas = boton(tr("Aplicar todas"), pagina, u"aplicarTodas"_s);
    // Stays enabled even when some corrections can't be applied: aplicarTodas() leaves those out
    // when it runs.
    todas->setEnabled(!lectura.correcciones.isEmpty() && !soloLectura);
    connect(todas, &QPushButton::clicked, this, &VistaSugerenciasIa::aplicarTodas);
    pie->addWidget(todas);
    columna->addLayout(pie);
    return pagina;
}

void VistaSugerenciasIa::aplicarTodas()
{
    // Only the question uses this count. The corrections are read again after the answer, so fewer
    // than this number may be applied.
    const qsizetype cuantas = leer().correcciones.size();
    const QString deshacer = QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText);
    if (!Escritorio::actual().confirmar(
            tr("¿Aplicar las %1 correcciones?").arg(cuantas),
            tr("Se cambian categorías y nombres, se unen los duplicados y se quitan "
               "los que no son elementos. Puedes deshacerlo con %1.")
                .arg(deshacer),
            tr("Aplicar todas")))
        return;
    // The session is tested again because it may have closed while the question was open.
    if (!m_sesion)
        return;
    // What the user confirmed may have changed while the question was up: a correction whose
    // entry is gone by now would change nothing, yet be reported as applied. It stays listed.
    const QList<QJsonObject> catalogo = m_sesion->catalogoDesglose();
    QList<QJsonObject> cambios;
    QList<QJsonObject> uniones;
    // The loop binds directly to a member of the temporary reading, which keeps the whole reading
    // alive until the loop ends.
    for (const QJsonObject &correccion : leer().correcciones) {
        if (!DesgloseIa::aplicable(correccion, catalogo))
            continue;
        // Merges last, once every entry has its final category and name.
        if (textoDe(correccion, u"tipo") == u"duplicado")
            uniones.append(correccion);
        else
            cambios.append(correccion);
    }
    // Within each group the listed order is kept: a duplicate A, a name B and a category C are
    // applied as B, C, A. When nothing is applicable the list is empty and aplicar() returns
    // without touching the script or reporting anything.
    aplicar(cambios + uniones);
}

// Makes all the given corrections in one change of the breakdown, then reports them to the service
// by id. Both the single button and aplicarTodas() end here.
void VistaSugerenciasIa::aplicar(const QList<QJsonObject> &correcciones)
{
    if (!m_sesion || correcciones.isEmpty())
        return;
    m_sesion->cambiarDesglose(
        [&correcciones](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            // The lists are changed in place, so copies are kept to compare with. The result tells
            // cambiarDesglose() whether anything differs. QList shares its data until it is
            // written to, so the copies cost little when no correction changes anything.
            const QList<Renglon> renglonesAntes = renglones;
            const QList<QJsonObject> catalogoAntes = catalogo;
            for (const QJsonObject &correccion : correcciones)
                DesgloseIa::aplicarCorreccion(correccion, renglones, catalogo);
            return renglones != renglonesAntes || catalogo != catalogoAntes;
        });
    // Every id passed in is reported, whether or not its correction changed something. Callers
    // must therefore pass only applicable ones: the single button is disabled for the others, and
    // aplicarTodas() filters them.
    QStringList ids;
    for (const QJsonObject &correccion : correcciones)
        ids.append(idDe(correccion));
    // Not awaited: the reports go on by themselves with their own list of ids, and need nothing
    // from the sheet.
    avisarAplicadas(m_nexvia, ids);
}

// Findings.

QWidget *VistaSugerenciasIa::construirHallazgos(const Lectura &lectura)
{
    auto *pagina = new QWidget;
    pagina->setObjectName(u"hallazgos"_s);
    auto *columna = new QVBoxLayout(pagina);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);

    // A reference to the session's own lines, used only while the page is being built. The
    // handlers below capture ids, never positions or lines, because the script can change before a
    // click.
    const QList<Renglon> &renglones = m_sesion->renglones();
    auto [desplazable, filas] = lista(pagina, u"listaHallazgos"_s);
    for (const QJsonObject &hallazgo : lectura.hallazgos) {
        auto *fila = new QWidget(desplazable->widget());
        fila->setObjectName(u"hallazgo"_s);
        QHBoxLayout *partes = filaSuperior(fila);

        std::optional<QString> escena;
        // The reading maps the finding's element to the position of its scene among the lines. The
        // position is compared with the size before use, since at() requires an index in range.
        // With no match the title reads "Escena —" and there is no button to go there.
        const auto posicion = lectura.escenas.constFind(textoDe(hallazgo, u"elementoId"));
        if (posicion != lectura.escenas.cend() && *posicion < renglones.size())
            escena = renglones.at(*posicion).id;
        // The numbers came from the host through the constructor, keyed by line id. A scene that
        // isn't among them gets a dash in the title but keeps its button.
        const QString numero = escena ? m_numeros.value(*escena) : QString();

        auto *textos = new QVBoxLayout;
        textos->setSpacing(2);
        QLabel *titulo = textoPlano(tr("Escena %1").arg(numero.isEmpty() ? u"—"_s : numero), fila,
                                    u"escena"_s);
        titulo->setFont(escalada(titulo->font(), 1.0, QFont::Medium));
        textos->addWidget(titulo);
        QLabel *nota = textoPlano(textoDe(hallazgo, u"nota"), fila, u"nota"_s);
        nota->setWordWrap(true);
        textos->addWidget(nota);
        partes->addLayout(textos, 1);

        if (escena) {
            QPushButton *ir = boton(tr("Ir a la escena"), fila, u"ir"_s);
            connect(ir, &QPushButton::clicked, this, [this, escena = *escena] { irA(escena); });
            partes->addWidget(ir, 0, Qt::AlignTop);
        }
        const QString id = idDe(hallazgo);
        QPushButton *listo = boton(tr("Listo"), fila, u"listo"_s);
        // A finding has nothing to apply to the breakdown: the click only reports it as resolved,
        // with the same false that an applied correction sends.
        connect(listo, &QPushButton::clicked, this, [this, id] {
            if (m_nexvia)
                m_nexvia->resolverRevision(id, false);
        });
        partes->addWidget(listo, 0, Qt::AlignTop);
        filas->addWidget(fila);
    }
    filas->addStretch(1);
    columna->addWidget(desplazable, 1);

    auto *pie = new QHBoxLayout;
    QPushButton *descartar = boton(tr("Descartar todos"), pagina, u"descartarTodos"_s);
    descartar->setProperty("destructivo", true);
    connect(descartar, &QPushButton::clicked, this, [this] {
        if (m_nexvia)
            m_nexvia->descartarRevision(u"hallazgos"_s);
    });
    pie->addWidget(descartar);
    pie->addStretch(1);
    columna->addLayout(pie);
    return pagina;
}

// Script days.

void VistaSugerenciasIa::llenarDias()
{
    // Fills the editable copy of the days, which starts over from the assistant's and drops
    // whatever had been typed. That is why showEvent() calls it only at the first showing and a
    // refresh does not. A record whose day is not text gets no entry, and its field opens empty.
    m_dias.clear();
    if (!m_nexvia)
        return;
    const QMap<QString, QJsonObject> dias = m_nexvia->scriptDays();
    for (auto it = dias.cbegin(); it != dias.cend(); ++it) {
        if (it.value().value(u"dia").isString())
            m_dias.insert(it.key(), it.value().value(u"dia").toString());
    }
}

QWidget *VistaSugerenciasIa::construirDias(const Lectura &lectura)
{
    auto *pagina = new QWidget;
    pagina->setObjectName(u"dias"_s);
    auto *columna = new QVBoxLayout(pagina);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(8);

    QLabel *explicacion = secundario(
        tr("El día de la historia que Nexvia intuyó para cada escena. Corrige el que haga falta o "
           "bórralo para dejar esa escena sin script day. Nada cambia hasta que los apliques."),
        pagina, u"explicacion"_s, 0.85);
    explicacion->setWordWrap(true);
    columna->addWidget(explicacion);

    auto [desplazable, filas] = lista(pagina, u"listaDias"_s);
    // Walks the script rather than the records, so the rows follow the order of the scenes. A
    // record whose line is no longer in the script gets no row.
    for (const Renglon &renglon : m_sesion->renglones()) {
        const auto registro = lectura.scriptDays.constFind(renglon.id);
        if (registro == lectura.scriptDays.cend())
            continue;
        auto *fila = new QWidget(desplazable->widget());
        fila->setObjectName(u"dia"_s);
        // lugarEn() reads this property to tell the rows apart, as all of them have the same
        // object names. Without it, typing would resume in the first row's field after a refresh.
        fila->setProperty("renglon", renglon.id);
        auto *partes = new QHBoxLayout(fila);
        partes->setContentsMargins(0, 0, 0, 0);

        // Number "12" and heading "INT. CASA" give "12. INT. CASA"; without a number the heading
        // stands alone.
        const QString numero = m_numeros.value(renglon.id);
        QString texto = numero.isEmpty() ? QString() : numero + u". "_s;
        texto += renglon.texto();
        // One line: a long heading is cut at the field rather than pushing it away.
        QLabel *etiqueta = textoPlano(texto.simplified(), fila, u"etiqueta"_s);
        // Ignoring the width hint lets the label become narrower than its text, which is what
        // leaves room for the mark and the field.
        etiqueta->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        partes->addWidget(etiqueta, 1);

        // Only a true boolean shows the mark; a missing value or one of another type counts as no
        // doubt.
        const QJsonValue duda = registro->value(u"duda");
        if (duda.isBool() && duda.toBool()) {
            QLabel *marca = textoPlano(u"?"_s, fila, u"duda"_s);
            marca->setStyleSheet(u"color: #f97316; font-weight: bold;"_s);
            marca->setToolTip(tr("Nexvia no lo tiene claro"));
            partes->addWidget(marca);
        }
        // The text comes from the edited copy and not from the reading, so corrections already
        // typed survive each rebuilding of the page.
        auto *campo = new QLineEdit(m_dias.value(renglon.id), fila);
        campo->setObjectName(u"campo"_s);
        campo->setFixedWidth(70);
        // textEdited is emitted for the user's changes only, not for text set by code. An emptied
        // field stays in the map with an empty text instead of being removed, so
        // aplicarScriptDays() passes on that the scene's day was cleared.
        connect(campo, &QLineEdit::textEdited, this,
                [this, id = renglon.id](const QString &dia) { m_dias.insert(id, dia); });
        partes->addWidget(campo);
        filas->addWidget(fila);
    }
    filas->addStretch(1);
    columna->addWidget(desplazable, 1);

    // The choice is offered only when the job's state has the option as true; missing or of
    // another type, it counts as false.
    if (m_nexvia && m_nexvia->estado().value(u"vestuarioPorDia").toBool(false)) {
        auto *vestuario
            = new QCheckBox(tr("Añadir entradas de Wardrobe y Maquillaje/Peinados"), pagina);
        vestuario->setObjectName(u"vestuario"_s);
        vestuario->setChecked(QSettings().value(claveVestuario, false).toBool());
        // The choice is stored as soon as it is ticked, not on applying, and so remains even if
        // the days are discarded.
        connect(vestuario, &QCheckBox::toggled, this,
                [](bool activo) { QSettings().setValue(claveVestuario, activo); });
        columna->addWidget(vestuario);
    }

    auto *pie = new QHBoxLayout;
    QPushButton *descartar = boton(tr("Descartar script days"), pagina, u"descartarDias"_s);
    descartar->setProperty("destructivo", true);
    // Discarding uses the same call that ends an application, but without changing the script
    // first.
    connect(descartar, &QPushButton::clicked, this, [this] {
        if (m_nexvia)
            m_nexvia->scriptDaysResueltos();
    });
    pie->addWidget(descartar);
    pie->addStretch(1);
    QPushButton *aplicarDias = boton(tr("Aplicar script days"), pagina, u"aplicarDias"_s);
    aplicarDias->setEnabled(!m_sesion->soloLectura());
    connect(aplicarDias, &QPushButton::clicked, this, &VistaSugerenciasIa::aplicarScriptDays);
    pie->addWidget(aplicarDias);
    columna->addLayout(pie);
    return pagina;
}

void VistaSugerenciasIa::aplicarScriptDays()
{
    if (!m_sesion || !m_nexvia)
        return;
    // The wardrobe entries only when the job was asked for them: the stored option alone is not
    // enough.
    const bool vestuario = m_nexvia->estado().value(u"vestuarioPorDia").toBool(false)
        && QSettings().value(claveVestuario, false).toBool();
    // The change works on a copy of the days, so nothing that alters the fields' map in the
    // meantime can affect it. Days without a row, because their line is gone, are passed on as
    // well.
    const QMap<QString, QString> dias = m_dias;
    m_sesion->cambiarDesglose(
        [&dias, vestuario](QList<Renglon> &renglones, QList<QJsonObject> &catalogo) {
            DesgloseIa::aplicarScriptDays(dias, vestuario, renglones, catalogo);
            // The change is reported as made without comparing the lists, unlike in aplicar().
            return true;
        });
    // Started only after the local change, since it first saves the script and then tells the
    // service. It is not awaited and holds guarded pointers of its own, so the sheet may close
    // meanwhile.
    avisarScriptDays(m_sesion, m_nexvia);
}
