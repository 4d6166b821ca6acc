#pragma once

// Finding a form's controls by object name in tests.

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QString>

namespace jarheat::testing {

// The one descendant of `root` of type T whose object name is `name`; null,
// with a test failure, when there is none or more than one.
template <class T>
T* FindControl(const QObject& root, const QString& name) {
  const QList<T*> found = root.findChildren<T*>(name);
  if (found.size() != 1) {
    ADD_FAILURE() << "expected one " << T::staticMetaObject.className() << " named \""
                  << name.toStdString() << "\", found " << found.size();
    return nullptr;
  }
  return found.front();
}

}  // namespace jarheat::testing
