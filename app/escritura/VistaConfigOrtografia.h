#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;
class SesionGuion;

// The spelling settings sheet: which of 58 language variants the script checks against, and the
// underline while typing. Nothing is saved until "Guardar", which closes the sheet at once and
// hands the change to the session; a failure shows as an alert afterwards. A user who may only
// read the script can still change the underline, which is theirs alone, and nothing else.
class VistaConfigOrtografia : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ancho = 480;

    // Every selectable language: its stored code and its name, in the order listed.
    static const QList<QPair<QString, QString>> &todos();
    // The name of a code, or the code itself when the table lacks it.
    static QString nombre(const QString &codigo);
    // The rows whose code or shown name holds the trimmed, lower-cased search text.
    static QList<QPair<QString, QString>> visibles(const QString &filtro);

    // `disponibles`: the installed dictionaries, to mark the codes none stands for.
    VistaConfigOrtografia(SesionGuion &sesion, const QStringList &disponibles,
                          QWidget *padre = nullptr);
    explicit VistaConfigOrtografia(SesionGuion &sesion, QWidget *padre = nullptr);

    const QStringList &idiomas() const { return m_idiomas; }
    bool subrayado() const { return m_subrayado; }

    void guardar();

private:
    friend class tst_VistaConfigOrtografia;

    void filtrar(const QString &filtro);
    void alternar(const QString &codigo, bool activo);
    void actualizarNota();

    QPointer<SesionGuion> m_sesion;
    QStringList m_idiomas;
    bool m_subrayado = true;

    QLineEdit *m_buscar;
    QWidget *m_lista;
    QMap<QString, QWidget *> m_filas;
    QMap<QString, QCheckBox *> m_interruptores;
    QLabel *m_nota;
    QCheckBox *m_interruptorSubrayado;
};
