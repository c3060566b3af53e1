#pragma once

#include "almacen/ElementoPapelera.h"
#include "almacen/FotosLocales.h"
#include "almacen/GuardadoLocal.h"
#include "servicio/RegistrosServicio.h"

#include <QBindable>
#include <QCoroTask>
#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QProperty>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class ClienteAPI;
class Sincronizacion;

// The library behind the home window: the signed-in user's cloud projects and scripts, the local
// ".guion" files and their folder tree, both trashes, the offline copies the user lost access to,
// the recently opened and pinned scripts, the posters of local scripts, the user's record and
// the words added today. One shared instance on the main thread; every field is observable (its
// getter, its bindable and its "…Cambiado" signal) and every home view reads it directly.
//
// Scripts are known by id: the service's code, or "archivo:" and the absolute path of a local
// file. Recent scripts, pinned scripts and local posters live in the user settings "recientes",
// "fijados" and "postersLocales": read when the store is created, where a value of the wrong
// shape counts as empty, and written whole after each change. A change starts from the stored
// value, so nothing written there since is lost.
//
// Operations never throw: a failure becomes the `error` text, which the home window shows. Each
// new failure is also announced once through `errorNuevo`, because a reload that follows a
// failed operation clears `error` again before anyone may have looked.
class Biblioteca : public QObject
{
    Q_OBJECT

public:
    using Posters = QMap<QString, QString>;
    using FechasRecientes = QMap<QString, QDateTime>;

    // The most recent scripts kept.
    static constexpr int maximoRecientes = 40;

    explicit Biblioteca(QObject *parent = nullptr);
    ~Biblioteca() override;

    // The library of the application, created on first use and owned by the application
    // object. Creating it lets local storage re-map the library's entries when a local script
    // moves into or out of its trash.
    static Biblioteca &shared();

    QList<Proyecto> proyectos() const { return m_proyectos; }
    QList<GuionResumen> guiones() const { return m_guiones; }
    Posters postersLocales() const { return m_postersLocales; }
    QList<GuionResumen> locales() const { return m_locales; }
    QList<GuardadoLocal::Carpeta> carpetasMac() const { return m_carpetasMac; }
    bool cargando() const { return m_cargando; }
    bool cargado() const { return m_cargado; }
    std::optional<QString> error() const { return m_error; }
    QList<ElementoPapelera> papeleraWeb() const { return m_papeleraWeb; }
    QList<ElementoPapelera> papeleraMac() const { return m_papeleraMac; }
    std::optional<QString> avisoPapelera() const { return m_avisoPapelera; }
    bool papeleraWebCargada() const { return m_papeleraWebCargada; }
    FechasRecientes recientes() const { return m_recientes; }
    QStringList fijados() const { return m_fijados; }
    // The signed-in user as the service last described them; none before the library has heard
    // of one, and after signing out.
    std::optional<Usuario> usuario() const { return m_usuario; }
    std::optional<qint64> palabrasHoy() const { return m_palabrasHoy; }
    QSet<QString> seleccion() const { return m_seleccion; }
    // The orphaned-photo clean-up already ran in this process. Not observed.
    bool fotosLimpias = false;

    QBindable<QList<Proyecto>> bindableProyectos() { return &m_proyectos; }
    QBindable<QList<GuionResumen>> bindableGuiones() { return &m_guiones; }
    QBindable<Posters> bindablePostersLocales() { return &m_postersLocales; }
    QBindable<QList<GuionResumen>> bindableLocales() { return &m_locales; }
    QBindable<bool> bindableCargando() { return &m_cargando; }
    QBindable<bool> bindableCargado() { return &m_cargado; }
    QBindable<std::optional<QString>> bindableError() { return &m_error; }
    QBindable<QList<ElementoPapelera>> bindablePapeleraWeb() { return &m_papeleraWeb; }
    QBindable<QList<ElementoPapelera>> bindablePapeleraMac() { return &m_papeleraMac; }
    QBindable<std::optional<QString>> bindableAvisoPapelera() { return &m_avisoPapelera; }
    QBindable<bool> bindablePapeleraWebCargada() { return &m_papeleraWebCargada; }
    QBindable<FechasRecientes> bindableRecientes() { return &m_recientes; }
    QBindable<QStringList> bindableFijados() { return &m_fijados; }
    QBindable<std::optional<Usuario>> bindableUsuario() { return &m_usuario; }
    QBindable<std::optional<qint64>> bindablePalabrasHoy() { return &m_palabrasHoy; }
    QBindable<QSet<QString>> bindableSeleccion() { return &m_seleccion; }

    void setUsuario(std::optional<Usuario> usuario);
    void setSeleccion(QSet<QString> seleccion);
    // Every change is written under "postersLocales" at once.
    void setPostersLocales(Posters posters);
    // The home window clears the text when its alert closes; setting a text announces it too.
    void setError(std::optional<QString> error);

    // The offline copies the sync engine lists as without access whose code no cloud script of
    // `guiones` has, as script records: owned, with a document, no date and no image.
    QList<GuionResumen> sinAcceso() const;
    // The user's text for a failure: a typed error's own description.
    static QString descripcion(const std::exception &fallo);

    // `guiones`, then `sinAcceso`, then `locales`; nothing sorted, nothing else removed.
    QList<GuionResumen> todos() const;

    // Reloads the local side every time, then, with an account and no load already running,
    // the projects and scripts from the service (both asked for at once), the user's record
    // when it is not known yet and today's words. Never throws.
    QCoro::Task<> cargar();

    // Records now as the last opening of the script; the oldest of more than
    // `maximoRecientes` falls away.
    void anotarReciente(const QString &id);
    // Pins the script at the end, or unpins it when it is pinned.
    void alternarFijado(const QString &id);
    // A click on a script of the home window: with Ctrl held it toggles the script in the
    // selection; without, it clears the selection and opens the script.
    void tocar(const QString &id);
    // A script file or a folder has moved or changed its name: every recent, pinned and poster
    // entry whose id is `anterior`, or lies under it (followed by "/"), now refers to `nuevo` (or
    // to the same place under it). One trailing "/" of either value is ignored. A moved entry
    // replaces whatever `nuevo` held before.
    void remapear(QString anterior, QString nuevo);
    // Sign-out: forgets the cloud lists, the user, today's words and the selection, and keeps
    // only the recent and pinned local scripts and the summaries of local scripts.
    void olvidarCuenta();

    // The trashes (BibliotecaPapelera.cpp). A local script goes to this computer's ".Papelera",
    // a cloud script to the service's trash. Moving to a trash asks first; restoring, emptying and
    // deleting for good ask nothing here (the trash views ask before emptying and deleting).

    // What a trash command on that script acts on: the whole selection when the script is in it,
    // otherwise the script alone; of those, the cloud scripts then the local ones the user owns.
    // A script shared with the user is never the user's to trash.
    QList<GuionResumen> paraPapelera(const QString &desde) const;
    // Asks, then sends each script to its trash in order; a failure is reported and the next one
    // goes on. A cloud script that left loses its offline copy. Then the selection is cleared and
    // the library reloads.
    QCoro::Task<> mandarAPapelera(QList<GuionResumen> guiones);
    // The service's trash into `papeleraWeb`; a service without one leaves the notice
    // `avisoPapelera` and an empty list. Without an account nothing is asked.
    QCoro::Task<> cargarPapeleraWeb();
    QCoro::Task<> restaurar(ElementoPapelera elemento);
    QCoro::Task<> vaciarPapelera(bool web);
    QCoro::Task<> eliminar(ElementoPapelera elemento);

    // Folders, names and posters (BibliotecaCarpetas.cpp). Folders are paths relative to the
    // local scripts folder, the empty text for the root.

    // Creates "Nueva carpeta" (or the first free number after it) in the parent; its path, or
    // nothing after a failure. The script lists are not reloaded.
    std::optional<QString> nuevaCarpeta(const QString &en);
    // The folder's new path, with the entries of the scripts inside following it; nothing after
    // a failure, which reloads nothing.
    QCoro::Task<std::optional<QString>> renombrarCarpeta(QString ruta, QString nombre);
    // Sends the scripts inside to the local trash and the folder to the desktop's Trash. The
    // caller asks first.
    QCoro::Task<> eliminarCarpeta(QString ruta);
    // Moves a local script into a folder; a cloud script is left alone.
    QCoro::Task<> mover(QString id, QString aCarpeta);
    // Renames a local file or a cloud script. A title that is blank or unchanged once trimmed
    // does nothing at all.
    QCoro::Task<> renombrar(GuionResumen guion, QString titulo);
    // Lets the user choose an image and makes it the script's poster: on the service for a
    // cloud script, in the local photo store for a local one. Failures are shown as alerts.
    QCoro::Task<> cambiarImagen(QString id);
    // Removes the local poster when the script has one, and only then; otherwise the service's.
    QCoro::Task<> quitarImagen(QString id);
    // Deletes the local poster's photo, if any, and forgets the entry.
    void olvidarPosterLocal(const QString &id);
    // Starts, once per process, the clean-up of local photos nothing names any more, off the main
    // thread on copies of what it needs. A later call returns a finished future and does nothing.
    QFuture<void> limpiarFotos();

Q_SIGNALS:
    void proyectosCambiados();
    void guionesCambiados();
    void postersLocalesCambiados();
    void localesCambiados();
    void carpetasMacCambiadas();
    void cargandoCambiado();
    void cargadoCambiado();
    void errorCambiado();
    void papeleraWebCambiada();
    void papeleraMacCambiada();
    void avisoPapeleraCambiado();
    void papeleraWebCargadaCambiada();
    void recientesCambiados();
    void fijadosCambiados();
    void usuarioCambiado();
    void palabrasHoyCambiadas();
    void seleccionCambiada();
    // A failure the user has not been told of yet: the home window shows it as an alert.
    void errorNuevo(const QString &texto);
    // A call of `cargar` has ended: whoever shows the library reads it again.
    void cargada();

private:
    // Awaits a trash request to the service, reports its failure and reads the trash again.
    QCoro::Task<> trasPeticionPapelera(QCoro::Task<> peticion);
    friend class tst_Biblioteca;
    friend class tst_ListasInicio;
    friend class tst_BibliotecaCarpetas;
    friend class tst_Inicio;

    static bool esLocal(const QString &id);
    // A service client for the signed-in account, made fresh for each operation.
    static ClienteAPI cliente();
    // A plain alert, the way poster failures are shown.
    static void alertar(const QString &texto);

    // "postersLocales" as stored: a change starts from it, so nothing written since is lost.
    static Posters postersGuardados();

    Sincronizacion &motor();
    void refrescarCarpetas();
    void cargarLocal();
    QCoro::Task<> ponerPoster(QString id, QByteArray datos);
    QCoro::Task<> cargarNube();
    void setRecientes(const FechasRecientes &recientes);
    void setFijados(const QStringList &fijados);

    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, QList<Proyecto>, m_proyectos,
                               &Biblioteca::proyectosCambiados)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, QList<GuionResumen>, m_guiones,
                               &Biblioteca::guionesCambiados)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, Posters, m_postersLocales,
                               &Biblioteca::postersLocalesCambiados)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, QList<GuionResumen>, m_locales,
                               &Biblioteca::localesCambiados)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, bool, m_cargando, &Biblioteca::cargandoCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, bool, m_cargado, &Biblioteca::cargadoCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, std::optional<QString>, m_error,
                               &Biblioteca::errorCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, QList<ElementoPapelera>, m_papeleraWeb,
                               &Biblioteca::papeleraWebCambiada)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, QList<ElementoPapelera>, m_papeleraMac,
                               &Biblioteca::papeleraMacCambiada)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, std::optional<QString>, m_avisoPapelera,
                               &Biblioteca::avisoPapeleraCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, bool, m_papeleraWebCargada,
                               &Biblioteca::papeleraWebCargadaCambiada)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, FechasRecientes, m_recientes,
                               &Biblioteca::recientesCambiados)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, QStringList, m_fijados, &Biblioteca::fijadosCambiados)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, std::optional<Usuario>, m_usuario,
                               &Biblioteca::usuarioCambiado)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, std::optional<qint64>, m_palabrasHoy,
                               &Biblioteca::palabrasHoyCambiadas)
    Q_OBJECT_BINDABLE_PROPERTY(Biblioteca, QSet<QString>, m_seleccion,
                               &Biblioteca::seleccionCambiada)

    // A plain field with its signal: Qt's property machinery cannot tell whether a folder, which
    // holds folders, can be compared.
    QList<GuardadoLocal::Carpeta> m_carpetasMac;
    bool m_conMotor = false;
    // What the photo clean-up does with an orphan.
    FotosLocales::Tirar m_tirarFoto = FotosLocales::aLaPapeleraDelSistema;
};
