// The names that export writes and import reads.
#pragma once

constexpr char kFormatKey[] = "qybook"; // its value is the version of the layout, 1
constexpr char kIndexName[] = "qybook-index.json";
constexpr char kDescriptionName[] = "_description"; // and the format's extension
constexpr char kUtf8Name[] = "utf-8";
