// The SDL backend lives in this folder.
namespace trainer {}
