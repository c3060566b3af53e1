/*
 * Builds short modal questions out of Qt widgets and turns the way each one ended into a plain
 * value: a yes or no, a text or a button index. Each dialog lives on the stack of its function,
 * which blocks in `exec` and reads the answer before the dialog is destroyed. The two built on
 * `QMessageBox` are widened just before they show.
 */
#include "Avisos.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Free functions have no `tr` of their own, so the translation context is named here.
QString tr(const char *texto)
{
    return QCoreApplication::translate("Avisos", texto);
}

} // namespace

namespace Avisos {

// A spacer across the bottom row keeps the width.
void ensanchar(QMessageBox &alerta)
{
    constexpr int anchoCorriente = 420;
    constexpr int margenTitulo = 160; // the title bar's buttons and icon
    // The alerts built here set no window title, so for them the application's display name is
    // measured.
    const QString titulo = alerta.windowTitle().isEmpty()
        ? QGuiApplication::applicationDisplayName()
        : alerta.windowTitle();
    // A title 300 pixels wide gives max(420, 300 + 160) = 460; one of 200 stays at 420.
    const int ancho
        = std::max(anchoCorriente, alerta.fontMetrics().horizontalAdvance(titulo) + margenTitulo);
    if (auto *rejilla = qobject_cast<QGridLayout *>(alerta.layout()))
        rejilla->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                         rejilla->rowCount(), 0, 1, rejilla->columnCount());
}

bool confirmar(const QString &titulo, const QString &mensaje, const QString &boton)
{
    QMessageBox alerta(QApplication::activeWindow());
    alerta.setWindowModality(Qt::ApplicationModal);
    alerta.setText(titulo);
    alerta.setInformativeText(mensaje);
    QPushButton *confirma = alerta.addButton(boton, QMessageBox::AcceptRole);
    alerta.addButton(tr("Cancelar"), QMessageBox::RejectRole);
    alerta.setDefaultButton(confirma);
    ensanchar(alerta);
    alerta.exec();
    // Any other ending, Escape included, leaves a different button or none here, hence false.
    return alerta.clickedButton() == confirma;
}

std::optional<QString> pedir(const QString &titulo, const QString &valor)
{
    QDialog alerta(QApplication::activeWindow());
    alerta.setWindowModality(Qt::ApplicationModal);
    auto *disposicion = new QVBoxLayout(&alerta);
    auto *mensaje = new QLabel(titulo, &alerta);
    mensaje->setWordWrap(true);
    disposicion->addWidget(mensaje);
    auto *campo = new QLineEdit(valor, &alerta);
    campo->setFixedSize(220, 24);
    disposicion->addWidget(campo);
    auto *botones = new QDialogButtonBox(&alerta);
    QPushButton *acepta = botones->addButton(tr("Aceptar"), QDialogButtonBox::AcceptRole);
    botones->addButton(tr("Cancelar"), QDialogButtonBox::RejectRole);
    acepta->setDefault(true);
    // The button box just emits signals; these connections are what end the dialog with a result.
    QObject::connect(botones, &QDialogButtonBox::accepted, &alerta, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &alerta, &QDialog::reject);
    disposicion->addWidget(botones);
    // The user types at once into the field.
    campo->setFocus();
    // An empty text that was accepted comes back as an empty string, distinct from no value.
    if (alerta.exec() != QDialog::Accepted)
        return std::nullopt;
    return campo->text();
}

int elegir(const QString &mensaje, const QString &detalle, const QStringList &botones)
{
    QMessageBox alerta(QApplication::activeWindow());
    alerta.setWindowModality(Qt::ApplicationModal);
    alerta.setText(mensaje);
    if (!detalle.isEmpty())
        alerta.setInformativeText(detalle);
    // Kept in the order of `botones`, so a position here is the index to return.
    QList<QAbstractButton *> creados;
    for (const QString &boton : botones)
        creados.append(alerta.addButton(boton, QMessageBox::AcceptRole));
    if (!creados.isEmpty())
        alerta.setDefaultButton(qobject_cast<QPushButton *>(creados.first()));
    ensanchar(alerta);
    alerta.exec();
    const qsizetype elegido = creados.indexOf(alerta.clickedButton());
    // With three buttons, an answer not among them (-1) becomes 2; with an empty `botones` the
    // result is -1.
    return elegido < 0 ? int(botones.size()) - 1 : int(elegido);
}

} // namespace Avisos
