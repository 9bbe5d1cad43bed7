/*
 * Builds the PowerShell completion script around four hashtables keyed by command path:
 * subcommands, offered words, flags and positional arguments. PowerShellCompletion goes through
 * the flattened nodes once, and the helpers above it write each node's entries as PowerShell
 * literals. When completing, the script walks the words before the cursor, tracking the path, the
 * number of positional arguments and a flag still waiting for its value. It then answers from the
 * first source that applies: that flag's value, flag names, offered words, or the argument at the
 * current position.
 */
#include "cli/completion.h"
#include "cli/completion_model.h"

namespace loom {
namespace {

// A word that ends exactly at the cursor is the one being completed, so it is kept out of the
// walk. A flag whose `Value` is not empty makes the walk skip the next word, unless the flag was
// written with `=` and so carries its value itself. For `loom get Connector `, with `get` a
// subcommand and `Connector` not one, the path is `get` and the count 1, which selects the second
// entry of that path's arguments.
constexpr std::string_view kScript = R"SCRIPT(# powershell completion for @NAME@
# Load it with: @NAME@ completion powershell | Out-String | Invoke-Expression

Register-ArgumentCompleter -Native -CommandName '@NAME@' -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)

    # Per command path: its subcommands, the words offered for its first
    # positional argument, its flags, and what each positional argument takes.
    # A value's kind is text, words (offered from its Words), file, dir, or
    # request (asked from the program).
    $subcommands = @{
@SUBCOMMANDS@    }
    $offered = @{
@OFFERED@    }
    $flags = @{
@FLAGS@    }
    $arguments = @{
@ARGUMENTS@    }

    # The words before the one being completed, without the program name.
    $words = @($commandAst.CommandElements |
        Where-Object { $_.Extent.EndOffset -lt $cursorPosition } |
        Select-Object -Skip 1 |
        ForEach-Object { $_.Extent.Text })

    $path = ''
    $state = 'command'
    $count = 0
    $pending = $null
    foreach ($word in $words) {
        if ($null -ne $pending) { $pending = $null; continue }
        if ($word -ceq '--') { $state = 'ended'; break }
        if ($word.Length -gt 1 -and $word.StartsWith('-')) {
            if (-not $word.Contains('=')) {
                $flag = @($flags[$path]) | Where-Object { $_ -and $_.Name -ceq $word } | Select-Object -First 1
                if ($flag -and $flag.Value) { $pending = $flag }
            }
            continue
        }
        $known = @($subcommands[$path]) | Where-Object { $_ -and $_.Name -ceq $word }
        if ($state -eq 'command' -and $known) { $path = ($path + ' ' + $word).Trim() } else { $state = 'positional'; $count++ }
    }
    if ($state -eq 'ended') { return }

    # A word offered as typed when it is plain, else in single quotes, so
    # that it goes into the line as one literal word whatever it holds.
    $literal = {
        param($text)
        if ($text -cmatch '^[A-Za-z0-9_.,:/+-]+$') { $text } else { "'" + ($text -replace "'", "''") + "'" }
    }
    # Offers the candidates of value $value; files and directories are left
    # to PowerShell's own completion.
    $offer = {
        param($value)
        $candidates = @()
        if ($value.Value -ceq 'words') { $candidates = @($value.Words) }
        if ($value.Value -ceq 'request') {
            $candidates = @(& '@NAME@' __complete -- @words $wordToComplete 2>$null)
        }
        $candidates |
            Where-Object { $_ -and $_.StartsWith($wordToComplete, [System.StringComparison]::Ordinal) } |
            ForEach-Object { [System.Management.Automation.CompletionResult]::new((& $literal $_), $_, 'ParameterValue', $_) }
    }

    if ($null -ne $pending) { & $offer $pending; return }
    if ($wordToComplete.StartsWith('-')) {
        @($flags[$path]) |
            Where-Object { $_ -and $_.Name.StartsWith($wordToComplete, [System.StringComparison]::Ordinal) } |
            ForEach-Object { [System.Management.Automation.CompletionResult]::new($_.Name, $_.Name, 'ParameterName', $_.Help) }
        return
    }
    if ($state -eq 'command' -and $null -ne $offered[$path]) {
        @($offered[$path]) |
            Where-Object { $_ -and $_.Name.StartsWith($wordToComplete, [System.StringComparison]::Ordinal) } |
            ForEach-Object { [System.Management.Automation.CompletionResult]::new($_.Name, $_.Name, 'ParameterValue', $_.Help) }
        return
    }
    $argument = @($arguments[$path])[$count]
    if ($argument) { & $offer $argument }
}
)SCRIPT";

// `text` in PowerShell single quotes, where a quote is doubled.
std::string PowerShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // The text `it's` comes out as `'it''s'`.
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// `@('a', 'b')`: a PowerShell array of `words`.
std::string PowerShellArray(const std::vector<std::string>& words) {
  std::string out = "@(";
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ", ";
    out += PowerShellQuote(words[i]);
  }
  return out + ")";
}

// The kind word of `value` and, for words, the words: the members of an entry after its name.
std::string ValueMembers(const ValueCompletion& value) {
  // The text starts with a semicolon because it continues a hashtable entry whose earlier members
  // the caller has already written.
  std::string out = "; Value = " + PowerShellQuote(ValueKindWord(value.kind));
  // The script reads `Words` only for this kind, so other kinds go without it.
  if (value.kind == ValueKind::kWords) out += "; Words = " + PowerShellArray(value.words());
  return out;
}

std::string Entry(const std::string& word, const std::string& help, const std::string& members) {
  // The help text becomes the tooltip of a CompletionResult, whose constructor rejects an empty
  // string, so the word itself stands in when there is no help.
  return "            @{ Name = " + PowerShellQuote(word) +
         "; Help = " + PowerShellQuote(help.empty() ? word : help) + members + " }\n";
}

std::string CommandEntries(const std::string& path, const std::vector<const Command*>& commands) {
  // A path with nothing to offer must be absent from the table rather than hold an empty array.
  // The script returns as soon as it finds an entry for the path among the offered words, so an
  // empty one would keep it from reaching the positional arguments.
  if (commands.empty()) return "";
  std::string out = "        " + PowerShellQuote(path) + " = @(\n";
  for (const Command* command : commands) out += Entry(command->name, command->short_text, "; Value = ''");
  return out + "        )\n";
}

// Writes one path's flags. The long and the short form become separate entries with the same
// members, because the script looks up a typed flag by its exact name: with only `--output`
// listed, the word after `-o` would be taken for a positional argument.
std::string FlagEntries(const CompletionNode& node) {
  std::string out = "        " + PowerShellQuote(node.path) + " = @(\n";
  for (const CompletionFlag& flag : node.flags) {
    // An empty `Value` marks a flag that takes none. Free text still gets the kind `text`, so that
    // the script skips the word after the flag.
    const std::string members = flag.takes_value ? ValueMembers(flag.value) : "; Value = ''";
    out += Entry("--" + flag.name, flag.help, members);
    if (flag.shorthand != 0) out += Entry(std::string{'-', flag.shorthand}, flag.help, members);
  }
  return out + "        )\n";
}

// The positional arguments of a command path, in order.
std::string ArgumentEntries(const CompletionNode& node) {
  if (node.args.empty()) return "";
  std::string out = "        " + PowerShellQuote(node.path) + " = @(\n";
  for (const ValueCompletion& value : node.args) {
    // Arguments are picked by position, so the name stays empty and free-text arguments get an
    // entry too. Leaving one out would move the later arguments to the wrong position.
    out += "            @{ Name = ''" + ValueMembers(value) + " }\n";
  }
  return out + "        )\n";
}

}  // namespace

std::string PowerShellCompletion(const Command& root) {
  std::string subcommands, offered, flags, arguments;
  for (const CompletionNode& node : CompletionNodes(root)) {
    subcommands += CommandEntries(node.path, node.subcommands);
    // The two tables differ for `help`: its topics are offered but do not extend the path, so a
    // typed topic counts as a positional argument and no second one is offered.
    offered += CommandEntries(node.path, node.subcommands.empty() ? node.topics : node.subcommands);
    flags += FlagEntries(node);
    arguments += ArgumentEntries(node);
  }
  return FillTemplate(kScript, {{"NAME", root.name},
                                {"SUBCOMMANDS", subcommands},
                                {"OFFERED", offered},
                                {"FLAGS", flags},
                                {"ARGUMENTS", arguments}});
}

}  // namespace loom
