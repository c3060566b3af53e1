/*
 * Asks which notes of a script to export and in what arrangement, then turns them into a PDF that
 * is either previewed or saved. The controls write straight into `opciones_`, and `actualizar`
 * keeps the counts and the buttons in step with the session's lines. `exportar` takes a copy of
 * the options, gathers notes, scene numbers and pages, waits for the logo, and closes the dialog
 * before anything is written. Since that wait can outlast the dialog, the session and the editor
 * window, it works through guarded pointers and local copies.
 */
#include "VistaExportarNotas.h"
#include "reportes/LogoDocumento.h"

#include "comun/GuardadoSeguro.h"
#include "escenas/IndiceEscenas.h"
#include "desglose/Notas.h"
#include "plataforma/Escritorio.h"
#include "plataforma/GuardarPdf.h"
#include "plataforma/VistaPrevia.h"
#include "sesion/SesionGuion.h"
#include "texto/VistaGuion.h"
#include "ventana/VentanaEditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {

bool archivada(const QJsonObject &nota)
{
    // A note without this key gives an undefined value, which is not an object, so it counts as
    // not archived.
    const QJsonValue corvalis = nota.value(u"corvalis");
    return corvalis.isObject()
        && corvalis.toObject().value(u"estado") == QJsonValue(QStringLiteral("archivada"));
}

// Every note entry of the script, above the first heading too, but no archived finding.
QList<QJsonObject> todasLasNotas(const QList<Renglon> &renglones)
{
    QList<QJsonObject> lista;
    for (const Renglon &renglon : renglones) {
        // A line without "notas" yields an empty array here and adds nothing; entries that are not
        // objects are skipped.
        for (const QJsonValue &valor : renglon.resto.value(u"notas").toArray()) {
            if (valor.isObject() && !archivada(valor.toObject()))
                lista.append(valor.toObject());
        }
    }
    return lista;
}

// Two checkable buttons that act as one segmented choice.
QButtonGroup *segmentos(QWidget *padre, QHBoxLayout *fila,
                        const QList<QPair<QString, QString>> &opciones)
{
    auto *grupo = new QButtonGroup(padre);
    // Exclusive, so checking one button unchecks the other and a click on the checked one leaves
    // it checked.
    grupo->setExclusive(true);
    for (const auto &[titulo, valor] : opciones) {
        auto *boton = new QPushButton(titulo, padre);
        boton->setCheckable(true);
        boton->setAutoDefault(false);
        boton->setObjectName(valor);
        // The handlers and `marcar` read the option's key from this property, which keeps them
        // independent of the translated title.
        boton->setProperty("valor", valor);
        grupo->addButton(boton);
        fila->addWidget(boton);
    }
    fila->addStretch();
    return grupo;
}

// Checks the button whose key is `valor`. When none matches, as with a stored key that is no
// longer offered, the one for `porDefecto` is checked, so the group does not start without a
// choice.
void marcar(QButtonGroup *grupo, const QString &valor, const QString &porDefecto)
{
    const QList<QAbstractButton *> botones = grupo->buttons();
    for (QAbstractButton *boton : botones) {
        if (boton->property("valor").toString() == valor) {
            boton->setChecked(true);
            return;
        }
    }
    for (QAbstractButton *boton : botones)
        boton->setChecked(boton->property("valor").toString() == porDefecto);
}

} // namespace

VistaExportarNotas::VistaExportarNotas(SesionGuion &sesion, VentanaEditor &control, QWidget *padre)
    : QDialog(padre)
    , sesion_(&sesion)
    , control_(&control)
{
    setObjectName(QStringLiteral("exportarNotas"));
    setFixedWidth(440);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(14);

    auto *titulo = new QLabel(tr("Exportar notas"), this);
    QFont fuente = titulo->font();
    fuente.setBold(true);
    titulo->setFont(fuente);
    columna->addWidget(titulo);
    subtitulo_ = new QLabel(this);
    subtitulo_->setObjectName(QStringLiteral("subtitulo"));
    subtitulo_->setForegroundRole(QPalette::PlaceholderText);
    columna->addWidget(subtitulo_);

    auto *formulario = new QFormLayout;
    auto *filaQue = new QHBoxLayout;
    que_ = segmentos(
        this, filaQue,
        {{tr("Abiertas"), QStringLiteral("abiertas")}, {tr("Todas"), QStringLiteral("todas")}});
    formulario->addRow(tr("Qué notas"), filaQue);
    auto *filaOrden = new QHBoxLayout;
    orden_ = segmentos(this, filaOrden,
                       {{tr("Por escena"), QStringLiteral("escena")},
                        {tr("Por persona"), QStringLiteral("persona")}});
    formulario->addRow(tr("Agrupar"), filaOrden);
    resumen_ = new QCheckBox(tr("Resumen al inicio"), this);
    resumen_->setObjectName(QStringLiteral("resumen"));
    respuestas_ = new QCheckBox(tr("Incluir las respuestas"), this);
    respuestas_->setObjectName(QStringLiteral("respuestas"));
    corvalis_ = new QCheckBox(tr("Incluir notas de Corvalis"), this);
    corvalis_->setObjectName(QStringLiteral("corvalis"));
    formulario->addRow(resumen_);
    formulario->addRow(respuestas_);
    formulario->addRow(corvalis_);
    columna->addLayout(formulario);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    ver_ = new QPushButton(tr("Ver"), this);
    ver_->setObjectName(QStringLiteral("ver"));
    ver_->setAutoDefault(false);
    exportar_ = new QPushButton(tr("Exportar PDF"), this);
    exportar_->setObjectName(QStringLiteral("exportarPdf"));
    exportar_->setDefault(true);
    botones->addWidget(cancelar);
    botones->addWidget(ver_);
    botones->addWidget(exportar_);
    columna->addLayout(botones);

    // The stored options, read whole or not at all.
    if (const auto guardadas = ExportarNotas::Opciones::leer(
            QSettings().value(ExportarNotas::claveOpciones).toByteArray()))
        opciones_ = *guardadas;
    // The controls are set before the connections below are made, so restoring the options does
    // not run their handlers.
    marcar(que_, opciones_.que, QStringLiteral("abiertas"));
    marcar(orden_, opciones_.orden, QStringLiteral("escena"));
    resumen_->setChecked(opciones_.resumen);
    respuestas_->setChecked(opciones_.respuestas);
    corvalis_->setChecked(opciones_.corvalis);

    connect(que_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *boton) {
        opciones_.que = boton->property("valor").toString();
        actualizar();
    });
    // The grouping changes neither the counts nor what can be exported, so there is no refresh
    // here, unlike in the handler above.
    connect(orden_, &QButtonGroup::buttonClicked, this, [this](QAbstractButton *boton) {
        opciones_.orden = boton->property("valor").toString();
    });
    connect(resumen_, &QCheckBox::toggled, this, [this](bool v) { opciones_.resumen = v; });
    connect(respuestas_, &QCheckBox::toggled, this, [this](bool v) { opciones_.respuestas = v; });
    connect(corvalis_, &QCheckBox::toggled, this, [this](bool v) {
        opciones_.corvalis = v;
        actualizar();
    });
    connect(ver_, &QPushButton::clicked, this, [this] { exportar(true); });
    connect(exportar_, &QPushButton::clicked, this, [this] { exportar(false); });
    // Notes can be added, resolved or removed while the dialog is open; this keeps the subtitle
    // and the buttons current.
    connect(&sesion, &SesionGuion::renglonesCambiados, this, &VistaExportarNotas::actualizar);
    actualizar();
}

// Recounts from the session's lines each time instead of adjusting earlier totals, so it can be
// called after any change.
void VistaExportarNotas::actualizar()
{
    if (!sesion_)
        return;
    const QList<QJsonObject> todas = todasLasNotas(sesion_->renglones());
    int visibles = 0;
    int abiertas = 0;
    bool hayCorvalis = false;
    for (const QJsonObject &nota : todas) {
        const bool deCorvalis = Notas::deCorvalis(nota);
        // Recorded before the skip below: otherwise unticking the option would hide its own
        // checkbox and leave no way to tick it again.
        hayCorvalis = hayCorvalis || deCorvalis;
        if (deCorvalis && !opciones_.corvalis)
            continue;
        ++visibles;
        // A note is open unless "resuelta" holds an object. Three ordinary notes with one
        // resolved, plus one from Corvalis with the option off, read "2 abiertas de 3".
        if (!nota.value(u"resuelta").isObject())
            ++abiertas;
    }
    if (visibles == 0)
        subtitulo_->setText(tr("Este guion todavía no tiene notas."));
    else if (abiertas == 1)
        subtitulo_->setText(tr("1 abierta de %1").arg(visibles));
    else
        subtitulo_->setText(tr("%1 abiertas de %2").arg(abiertas).arg(visibles));
    corvalis_->setVisible(hayCorvalis);
    // Nothing can be exported from an empty selection, nor while an export is running.
    const bool puede = visibles > 0 && !trabajando_;
    ver_->setEnabled(puede);
    exportar_->setEnabled(puede);
}

// Runs one export, to the preview when `ver` is true and to the save panel otherwise.
// `trabajando_` is set before the wait, so a second click returns at once.
QCoro::Task<> VistaExportarNotas::exportar(bool ver)
{
    if (!sesion_ || trabajando_)
        co_return;
    QPointer<VistaExportarNotas> yo(this);
    QPointer<SesionGuion> sesion = sesion_;
    QPointer<VentanaEditor> control = control_;
    // A copy, so that changes made to the controls during the wait do not alter the export under
    // way.
    const ExportarNotas::Opciones opciones = opciones_;
    // Busy, and the options remembered.
    trabajando_ = true;
    // Disables both buttons now that `trabajando_` is set.
    actualizar();
    QSettings().setValue(ExportarNotas::claveOpciones, opciones.json());
    // Text still pending in the editor.
    sesion->vaciarEditorSiHay();
    // Numbers and pages of the layout of this moment; without a text view, neither.
    QHash<QString, QString> numeros;
    QHash<QString, qreal> posiciones;
    // Without the editor window or its text view both tables stay empty, and the export goes on
    // without numbers and pages.
    if (control && control->vista) {
        numeros = numerosEscenas(control->filasActuales());
        posiciones = control->vista->posiciones();
    }
    // Keeps its own copy of the positions. A line that has no position gets no page rather than a
    // first page it may not be on.
    const auto pagina = [posiciones](const QString &id) -> std::optional<qint64> {
        const auto y = posiciones.constFind(id);
        if (y == posiciones.cend())
            return std::nullopt;
        return IndiceEscenas::pagina(*y);
    };
    // The notes.
    std::optional<ExportarNotas::Dueno> dueno;
    if (const auto &suyo = sesion->dueno())
        dueno = ExportarNotas::Dueno {suyo->id, suyo->nombre};
    const QList<ExportarNotas::Nota> notas
        = ExportarNotas::notas(sesion->renglones(), numeros, pagina, dueno);
    // The document, with the report logo.
    PdfReporte::Documento documento = ExportarNotas::documento(notas, opciones, sesion->titulo());
    // The one suspension point: the session and this dialog may be gone when it resumes, and each
    // is tested before its next use. The notes were collected before it, so later edits do not
    // reach this PDF.
    documento = co_await LogoDocumento::conLogo(*sesion, documento);
    if (!sesion)
        co_return;
    // The PDF's bytes and the file name it is offered under.
    const QByteArray pdf = PdfReporte::crear(documento);
    // `fileName` drops any folder part and keeps the extension: "obra.x" becomes
    // "obra.x-notas.pdf".
    const QString nombre
        = QFileInfo(sesion->nombreArchivo()).fileName() + QStringLiteral("-notas.pdf");
    if (!yo)
        co_return;
    // The sheet closes (its window may delete it); what follows needs none of it.
    const auto avisar = [](const QString &mensaje) {
        // Captures nothing, so a message can still be shown once the dialog has been deleted.
        Escritorio::actual().alertar(mensaje);
    };
    accept();

    // Stays empty unless a preview file is written; the save panel's path is not known here.
    QString escrito;
    if (ver) {
        // The preview, replacing the earlier one of that name.
        const QString carpeta = VistaPrevia::carpeta();
        const QString ruta = QDir(carpeta).filePath(nombre);
        // The folder is tested first because a bare file name would otherwise resolve against the
        // current directory. No value in `fallo` means that the file was written.
        const std::optional<QString> fallo = carpeta.isEmpty()
            ? tr("No hay una carpeta donde escribir la vista previa.")
            : GuardadoSeguro::guardar(ruta, pdf);
        if (fallo) {
            avisar(*fallo);
        } else {
            // Set before trying to open the file: the preview exists even when no application can
            // show it.
            escrito = ruta;
            if (!Escritorio::actual().abrir(QUrl::fromLocalFile(ruta)))
                avisar(tr("No hay una aplicación para abrir %1.").arg(ruta));
        }
    } else {
        // The save panel writes and reports its own failure.
        GuardarPdf::guardar(pdf, nombre);
    }
    // Closing may have deleted the dialog; only the steps below need it, so the file was handled
    // without this test.
    if (!yo)
        co_return;
    // Makes the dialog usable again in case it was kept and is shown once more.
    trabajando_ = false;
    actualizar();
    // Carries the preview's path, or an empty string after the save panel or a failed write.
    Q_EMIT exportado(escrito);
}
