// Declarations of the framework classes that the engine core refers to by pointer only.
//
// Each class belongs to the subsystem named beside it; the core never needs their definitions.
#pragma once

namespace engine {
class Object;
class Component;
class Transform;
class Texture;
class AudioClip;
class AudioSource;
class Camera;
class Scene;
}  // namespace engine

namespace fw {

// Engine core (this folder).
class KickStarter;
class MultiSceneChecker;
class StateHandler;
class EventManager;

// Action lists.
class ActionList;
class ActionListAsset;
class ActionListManager;
class ActionListAssetManager;

// Variables.
class GVar;
class Variables;
class RuntimeVariables;
class LocalVariables;

// Persistence.
class SaveSystem;
struct SaveFile;
class LevelStorage;
class Options;
class ConstantID;
struct MainData;

// Scenes.
class SceneChanger;
class SceneSettings;
class SubScene;

// Inventory.
class RuntimeInventory;
class InvItem;
class InvInstance;
class InvCollection;
class Container;
class Recipe;

// Dialogue and speech.
class Dialog;
class Speech;
class Conversation;
class RuntimeLanguages;

// Objectives and documents.
class RuntimeDocuments;
class RuntimeObjectives;
class Document;
class Objective;
class ObjectiveInstance;
class ObjectiveState;

// Hotspots and interaction.
class PlayerInteraction;
class Hotspot;
class Highlight;
class Button;
class DetectHotspots;
class FW_Trigger;
class ArrowPrompt;

// Cameras.
class MainCamera;
class _Camera;
class Parallax2D;
class BackgroundCamera;
class BackgroundImage;

// Draggables.
class DragBase;
class DragTrack;
class TrackSnapData;
class Moveable_PickUp;

// Audio.
class Sound;
class Music;
class Ambience;
class FootstepSounds;

// Characters and movement.
class Char;
class Player;
class PlayerMovement;
class PlayerStart;
class Paths;
class Expression;
class FollowSortingMap;
class SortingMap;
class NavMeshBase;
class NavigationManager;

// Cursor, menus and input.
class PlayerCursor;
class PlayerMenus;
class MenuSystem;
class MenuPreview;
class Menu;
class MenuElement;
class MenuJournal;
class JournalPage;
class PlayerInput;
class PlayerQTE;

}  // namespace fw
