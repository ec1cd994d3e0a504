#pragma once
namespace OPTkcs {
// Reads da of the current row of RunRecords as text into
// AnswerKey(current row's 1-based position).
void StoreAnswerKey();
}  // namespace OPTkcs
