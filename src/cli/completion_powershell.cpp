#include "cli/completion.h"
#include "cli/completion_model.h"

namespace loom {
namespace {

constexpr std::string_view kScript = R"SCRIPT(# powershell completion for @NAME@
# Load it with: @NAME@ completion powershell | Out-String | Invoke-Expression

Register-ArgumentCompleter -Native -CommandName '@NAME@' -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)

    # Per command path: its subcommands, the words offered for its first
    # positional argument, and its flags.
    $subcommands = @{
@SUBCOMMANDS@    }
    $offered = @{
@OFFERED@    }
    $flags = @{
@FLAGS@    }

    # The words before the one being completed, without the program name.
    $words = @($commandAst.CommandElements |
        Where-Object { $_.Extent.EndOffset -lt $cursorPosition } |
        Select-Object -Skip 1 |
        ForEach-Object { $_.Extent.Text })

    $path = ''
    $state = 'command'
    $pending = $null
    foreach ($word in $words) {
        if ($null -ne $pending) { $pending = $null; continue }
        if ($word -ceq '--') { $state = 'ended'; break }
        if ($word.Length -gt 1 -and $word.StartsWith('-')) {
            if (-not $word.Contains('=')) {
                $flag = @($flags[$path]) | Where-Object { $_ -and $_.Name -ceq $word } | Select-Object -First 1
                if ($flag -and $flag.Value) { $pending = $flag.Value }
            }
            continue
        }
        $known = @($subcommands[$path]) | Where-Object { $_ -and $_.Name -ceq $word }
        if ($state -eq 'command' -and $known) { $path = ($path + ' ' + $word).Trim() } else { $state = 'positional' }
    }
    # Flag values (files, directories, text) are left to PowerShell's own completion.
    if ($state -eq 'ended' -or $null -ne $pending) { return }

    if ($wordToComplete.StartsWith('-')) {
        @($flags[$path]) |
            Where-Object { $_ -and $_.Name.StartsWith($wordToComplete, [System.StringComparison]::Ordinal) } |
            ForEach-Object { [System.Management.Automation.CompletionResult]::new($_.Name, $_.Name, 'ParameterName', $_.Help) }
        return
    }
    if ($state -eq 'command') {
        @($offered[$path]) |
            Where-Object { $_ -and $_.Name.StartsWith($wordToComplete, [System.StringComparison]::Ordinal) } |
            ForEach-Object { [System.Management.Automation.CompletionResult]::new($_.Name, $_.Name, 'ParameterValue', $_.Help) }
    }
}
)SCRIPT";

// `text` in PowerShell single quotes, where a quote is doubled.
std::string PowerShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string Entry(const std::string& word, const std::string& help, const char* value) {
  return "            @{ Name = " + PowerShellQuote(word) +
         "; Help = " + PowerShellQuote(help.empty() ? word : help) + "; Value = " + PowerShellQuote(value) +
         " }\n";
}

std::string CommandEntries(const std::string& path, const std::vector<const Command*>& commands) {
  if (commands.empty()) return "";
  std::string out = "        " + PowerShellQuote(path) + " = @(\n";
  for (const Command* command : commands) out += Entry(command->name, command->short_text, "");
  return out + "        )\n";
}

std::string FlagEntries(const CompletionNode& node) {
  std::string out = "        " + PowerShellQuote(node.path) + " = @(\n";
  for (const CompletionFlag& flag : node.flags) {
    const char* value = flag.value == FlagValueKind::kNone ? "" : ValueKindWord(flag.value);
    out += Entry("--" + flag.name, flag.help, value);
    if (flag.shorthand != 0) out += Entry(std::string{'-', flag.shorthand}, flag.help, value);
  }
  return out + "        )\n";
}

}  // namespace

std::string PowerShellCompletion(const Command& root) {
  std::string subcommands, offered, flags;
  for (const CompletionNode& node : CompletionNodes(root)) {
    subcommands += CommandEntries(node.path, node.subcommands);
    offered += CommandEntries(node.path, node.subcommands.empty() ? node.topics : node.subcommands);
    flags += FlagEntries(node);
  }
  return FillTemplate(
      kScript, {{"NAME", root.name}, {"SUBCOMMANDS", subcommands}, {"OFFERED", offered}, {"FLAGS", flags}});
}

}  // namespace loom
