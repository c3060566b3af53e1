/*
 * Builds a dialog of labelled text fields from a JSON record and saves edited values back through
 * coroutines. Each `cvCambiado` runs `construir` and then `seguirFicha`: the first remakes the
 * entries when labels or origins changed, the second fills the untyped ones with the record's
 * values. `m_valores` decides who owns a field: once a key is in it, the record no longer
 * overwrites that field. `m_siguiendo` marks text set by code, so `textChanged` does not count it
 * as typing.
 */
#include "VistaFichaCorvalis.h"

#include "sesion/Corvalis.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int lineasMaximas = 6;

// A field of the sheet: Return saves it (Shift+Return breaks the line).
class CampoFicha : public QPlainTextEdit
{
public:
    // Run on a plain Return; while it is empty the key is still swallowed.
    std::function<void()> alGuardar;

    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent *evento) override
    {
        const bool intro = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that bit is masked out before asking
        // whether a modifier is held.
        if (intro && !(evento->modifiers() & ~Qt::KeypadModifier)) {
            if (alGuardar)
                alGuardar();
            // Accepted here, Return does not reach the dialog, whose default button would save
            // every typed field instead of this one.
            evento->accept();
            return;
        }
        if (intro && evento->modifiers().testFlag(Qt::ShiftModifier)) {
            textCursor().insertText(u"\n"_s);
            evento->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(evento);
    }
};

// A missing or non-object "campos" gives an empty object, and so a sheet without fields.
QJsonObject campos(const QJsonObject &ficha)
{
    return ficha.value(u"campos").toObject();
}

} // namespace

VistaFichaCorvalis::VistaFichaCorvalis(Corvalis &cv, QWidget *padre)
    : QDialog(padre)
    , m_cv(&cv)
{
    setObjectName(u"vistaFichaCorvalis"_s);
    setFixedWidth(ancho);
    auto *pila = new QVBoxLayout(this);
    pila->setContentsMargins(20, 20, 20, 20);
    pila->setSpacing(12);

    // 1. The title and "Cerrar", which Escape answers too.
    auto *cabecera = new QHBoxLayout;
    auto *titulo = new QLabel(tr("Ficha del proyecto"), this);
    titulo->setObjectName(u"tituloFicha"_s);
    QFont grande = titulo->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.25);
    grande.setBold(true);
    titulo->setFont(grande);
    m_cerrar = new QPushButton(tr("Cerrar"), this);
    m_cerrar->setObjectName(u"cerrar"_s);
    // Dialog buttons are auto-default: with the focus this one would take over from "Guardar" as
    // the default button.
    m_cerrar->setAutoDefault(false);
    connect(m_cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(titulo);
    cabecera->addStretch(1);
    cabecera->addWidget(m_cerrar);
    pila->addLayout(cabecera);

    // 2. The fields.
    auto *desplazable = new QScrollArea(this);
    desplazable->setObjectName(u"camposFicha"_s);
    desplazable->setFixedHeight(altoLista);
    desplazable->setWidgetResizable(true);
    desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista = new QWidget;
    m_columna = new QVBoxLayout(m_lista);
    m_columna->setSpacing(10);
    // This stretch stays last, because `construir` inserts its entries at indexes 0, 1, 2... ahead
    // of it; it keeps a short list at the top.
    m_columna->addStretch(1);
    desplazable->setWidget(m_lista);
    pila->addWidget(desplazable);

    // 3. "Guardar", the default button.
    auto *pie = new QHBoxLayout;
    pie->addStretch(1);
    m_guardar = new QPushButton(tr("Guardar"), this);
    m_guardar->setObjectName(u"guardar"_s);
    m_guardar->setDefault(true);
    connect(m_guardar, &QPushButton::clicked, this, [this] { guardarTodo(); });
    pie->addWidget(m_guardar);
    pila->addLayout(pie);

    // The order matters: `seguirFicha` only fills fields that `construir` has already put in
    // `m_campos`.
    connect(&cv, &Corvalis::cvCambiado, this, [this] {
        construir();
        seguirFicha();
    });
    construir();
    seguirFicha();
}

VistaFichaCorvalis::~VistaFichaCorvalis() = default;

QStringList VistaFichaCorvalis::claves() const
{
    return m_campos.keys();
}

// Null for a key that is not listed.
QPlainTextEdit *VistaFichaCorvalis::campo(const QString &clave) const
{
    return m_campos.value(clave);
}

// Null also for a listed key whose origin is not a string, since that entry gets no mark.
QLabel *VistaFichaCorvalis::origen(const QString &clave) const
{
    return m_origenes.value(clave);
}

void VistaFichaCorvalis::construir()
{
    if (!m_cv)
        return;
    const QJsonObject ficha = m_cv->ficha();
    // Only labels and origins are compared, not values, so a mere change of value keeps the
    // widgets, with their focus and caret.
    const QJsonObject forma {{u"campos"_s, campos(ficha)}, {u"origen"_s, ficha.value(u"origen")}};
    if (forma == m_construidaCon && !m_campos.isEmpty())
        return;
    m_construidaCon = forma;
    // The entries are made afresh; what was typed stays in `valores`.
    for (QPlainTextEdit *viejo : std::as_const(m_campos))
        viejo->parentWidget()->deleteLater();
    // The old entries live until the event loop deletes them; clearing the maps now keeps later
    // calls from reaching them.
    m_campos.clear();
    m_origenes.clear();

    const QJsonObject etiquetas = campos(ficha);
    const QJsonValue origenes = ficha.value(u"origen");
    // QJsonObject keeps its keys sorted: ascending key order.
    int fila = 0;
    for (auto it = etiquetas.begin(); it != etiquetas.end(); ++it, ++fila) {
        const QString clave = it.key();
        auto *entrada = new QWidget(m_lista);
        auto *columna = new QVBoxLayout(entrada);
        columna->setContentsMargins(0, 0, 0, 0);
        columna->setSpacing(3);
        auto *cabeza = new QHBoxLayout;
        auto *etiqueta = new QLabel(it.value().isString() ? it.value().toString() : clave, entrada);
        etiqueta->setObjectName(u"etiqueta"_s);
        QFont seminegrita = etiqueta->font();
        seminegrita.setPointSizeF(seminegrita.pointSizeF() * 0.85);
        seminegrita.setWeight(QFont::DemiBold);
        etiqueta->setFont(seminegrita);
        cabeza->addWidget(etiqueta);
        // "guion" gets the first text and any other string the second; without a string there is
        // no mark.
        const QJsonValue deDonde = origenes.toObject().value(clave);
        if (deDonde.isString()) {
            auto *marca = new QLabel(
                deDonde.toString() == u"guion" ? tr("Del guion") : tr("De Quorix"), entrada);
            marca->setObjectName(u"origen"_s);
            QFont pequena = marca->font();
            pequena.setPointSizeF(pequena.pointSizeF() * 0.8);
            marca->setFont(pequena);
            marca->setForegroundRole(QPalette::PlaceholderText);
            cabeza->addWidget(marca);
            m_origenes.insert(clave, marca);
        }
        cabeza->addStretch(1);
        columna->addLayout(cabeza);

        auto *campo = new CampoFicha(entrada);
        campo->setObjectName(u"campo_"_s + clave);
        campo->setTabChangesFocus(true);
        campo->document()->setDocumentMargin(2);
        campo->alGuardar = [this, clave] {
            guardar(clave);
        };
        connect(campo, &QPlainTextEdit::textChanged, this, [this, campo, clave] {
            if (!m_siguiendo)
                m_valores.insert(clave, campo->toPlainText());
            ajustarAlto(campo);
        });
        // The wrapped line count can also change with the field's width, when `textChanged` stays
        // silent.
        connect(campo->document()->documentLayout(),
                &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this, campo] { ajustarAlto(campo); });
        columna->addWidget(campo);
        m_columna->insertWidget(fila, entrada);
        m_campos.insert(clave, campo);
        // A remade field gets its typed text back here; untyped ones stay empty until
        // `seguirFicha` runs.
        if (m_valores.contains(clave)) {
            m_siguiendo = true;
            campo->setPlainText(m_valores.value(clave));
            m_siguiendo = false;
        }
        ajustarAlto(campo);
    }
}

void VistaFichaCorvalis::seguirFicha()
{
    if (!m_cv)
        return;
    for (auto it = m_campos.cbegin(); it != m_campos.cend(); ++it) {
        if (m_valores.contains(it.key()))
            continue;
        const QString valor = m_cv->valorFicha(it.key());
        // Setting the same text again would still reset the caret and the undo history.
        if (it.value()->toPlainText() == valor)
            continue;
        m_siguiendo = true;
        it.value()->setPlainText(valor);
        m_siguiendo = false;
    }
}

// A plain text layout gives its document height in lines, not pixels. With 3 lines, a line spacing
// of 16, a frame of 1 and the margin of 2, the height is 3 * 16 + (2 + 4) + 2 = 56; 9 lines are
// clamped to 6.
void VistaFichaCorvalis::ajustarAlto(QPlainTextEdit *campo)
{
    // One line to six, then it scrolls.
    const qreal lineas = campo->document()->documentLayout()->documentSize().height();
    const int visibles = std::clamp(int(std::ceil(lineas)), 1, lineasMaximas);
    const int marco = 2 * campo->frameWidth() + 2 * int(campo->document()->documentMargin());
    campo->setFixedHeight(visibles * QFontMetrics(campo->font()).lineSpacing() + marco + 2);
}

void VistaFichaCorvalis::guardar(const QString &campo)
{
    // 1-2. Only a typed value that differs from the sheet's.
    if (!m_cv || !m_valores.contains(campo) || m_valores.value(campo) == m_cv->valorFicha(campo))
        return;
    // The key stays in `m_valores`, so the field goes on showing the typed text whatever the
    // save's result.
    m_cv->guardarFicha(campo, m_valores.value(campo));
}

QCoro::Task<> VistaFichaCorvalis::guardarTodo()
{
    // The dialog can be destroyed while a save is awaited, so this guard lives in the coroutine's
    // frame and is checked before any member is used again.
    QPointer<VistaFichaCorvalis> yo(this);
    QPointer<Corvalis> cv = m_cv;
    if (!cv)
        co_return;
    // The saves run side by side; the sheet closes only once every one of them has succeeded, so
    // that a failure never takes what was typed with it.
    std::vector<QCoro::Task<bool>> guardados;
    for (auto it = m_valores.cbegin(); it != m_valores.cend(); ++it) {
        if (it.value() != cv->valorFicha(it.key()))
            guardados.push_back(cv->guardarFicha(it.key(), it.value()));
    }
    m_guardar->setEnabled(false);
    bool todos = true;
    for (QCoro::Task<bool> &guardado : guardados) {
        const bool bien = co_await std::move(guardado);
        todos = todos && bien;
    }
    if (!yo)
        co_return;
    m_guardar->setEnabled(true);
    if (todos)
        accept();
}
